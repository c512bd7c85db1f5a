#pragma once

namespace ink {

/// Screens taller than 9:18 (and not absurdly so) get the wider framing of the fight rigs.
inline bool isTallScreen(float aspect) {
  return aspect > 0.4f && aspect < 0.5f;
}

}  // namespace ink
