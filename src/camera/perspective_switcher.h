#pragma once

#include "engine/core/component_t.h"
#include "engine/core/math.h"

namespace ink {

class MatrixBlender;

/// Starts its camera on a flat projection built by hand and blends it into perspective (and
/// back) on demand.
class PerspectiveSwitcher : public ComponentT<PerspectiveSwitcher> {
 public:
  static constexpr const char* kTypeName = "PerspectiveSwitcher";
  static void describe(Fields<PerspectiveSwitcher>& f);

  Mat4 ortho{1};
  Mat4 perspective{1};
  /// Vertical, in degrees.
  float fov = 60;
  /// Clip planes, in world units from the camera.
  float near = 0.3f;
  float far = 1000;
  /// Half the height of the flat view, in world units.
  float orthographicSize = 50;
  /// Width over height of the screen.
  float aspect = 1;
  Ref<MatrixBlender> blender;
  bool orthoOn = false;

  /// Blends to the other projection over 3 seconds.
  void EnableSwitch();

 protected:
  void start() override;
};

}  // namespace ink
