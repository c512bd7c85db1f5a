#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/component_t.h"

namespace ink {

/// Settings shared by an object and everything below it: alpha multiplies into every graphic,
/// `interactable` false turns off every control, `blocksRaycasts` false lets the pointer pass
/// through. A disabled group has no effect.
class CanvasGroup final : public ComponentT<CanvasGroup> {
 public:
  static constexpr const char* kTypeName = "CanvasGroup";
  static void describe(Fields<CanvasGroup>& f);

  /// Read back within [0, 1] (NaN reads as 1).
  float alpha() const { return std::isnan(alpha_) ? 1.0f : std::clamp(alpha_, 0.0f, 1.0f); }
  void setAlpha(float a) { alpha_ = a; }
  bool interactable() const { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void setBlocksRaycasts(bool on) { blocksRaycasts_ = on; }

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
};

}  // namespace ink
