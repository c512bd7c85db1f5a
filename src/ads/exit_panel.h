#pragma once

#include "engine/core/component_t.h"

namespace ink {

/// The exit confirmation's two buttons.
class ExitPanel : public ComponentT<ExitPanel> {
 public:
  static constexpr const char* kTypeName = "ExitPanel";

  /// Quits the application.
  void SureClick();
  /// Switches the panel's own object off.
  void CancleClick();
};

}  // namespace ink
