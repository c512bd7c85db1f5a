#pragma once

namespace ink {

/// A bool as the game's log lines write it: "True" or "False".
inline const char* boolText(bool b) {
  return b ? "True" : "False";
}

}  // namespace ink
