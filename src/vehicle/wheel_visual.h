#pragma once

#include <vector>

#include "engine/core/component_t.h"
#include "engine/core/game_object.h"

namespace ink {

/// Spins the tire and rim of a wheel and picks their variants by the speed upgrade.
class WheelVisual : public ComponentT<WheelVisual> {
 public:
  static constexpr const char* kTypeName = "WheelVisual";
  static void describe(Fields<WheelVisual>& f);

  std::vector<Ref<GameObject>> tireVisuals;
  std::vector<Ref<GameObject>> rimVisuals;
  Ref<GameObject> defaultWheel;
  Ref<GameObject> tire;
  Ref<GameObject> rim;
  /// The spinning first child of the chosen rim, when that rim is tagged "rotatingRim".
  Ref<GameObject> rotateRimPiece;

  /// Turns rim and tire by -speed degrees about their own z axes.
  void RotateWheels(float speed);
  /// The rim cycles every two speed levels; the tire steps every 2 x (tire count) levels and
  /// stays on the last one past the end.
  void UpdateVisuals();
};

}  // namespace ink
