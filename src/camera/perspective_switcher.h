#pragma once

#include "engine/core/fields.h"

namespace ink {

/// Blends the projection from flat to perspective at the fight start.
class PerspectiveSwitcher : public ComponentT<PerspectiveSwitcher> {
 public:
  static constexpr const char* kTypeName = "PerspectiveSwitcher";
  bool switchEnabled = false;
  void EnableSwitch() { switchEnabled = true; }
};

}  // namespace ink
