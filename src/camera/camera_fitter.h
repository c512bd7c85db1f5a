#pragma once

#include "engine/core/component_t.h"
#include "engine/core/math.h"

namespace ink {

/// Widens the main camera's view once so that a tall screen shows what 9:16 shows across.
class CameraFitter : public ComponentT<CameraFitter> {
 public:
  static constexpr const char* kTypeName = "CameraFitter";

  /// The factor applied to the field of view at a given width / height.
  static float fitFactor(float aspect) { return 0.5625f / aspect; }

 protected:
  void start() override;
};

/// Keeps its object at a fixed offset from the main camera.
class VictoryScreenCameraFollow : public ComponentT<VictoryScreenCameraFollow> {
 public:
  static constexpr const char* kTypeName = "VictoryScreenCameraFollow";
  static void describe(Fields<VictoryScreenCameraFollow>& f);
  /// From the camera's position, in world units.
  Vec3 offset{0, 0, 0};

 protected:
  void update() override;
};

/// Lets the camera on its object render at a scaled resolution for the cohort that asks for it.
class ABTESTDynamicCamera : public ComponentT<ABTESTDynamicCamera> {
 public:
  static constexpr const char* kTypeName = "ABTESTDynamicCamera";

 protected:
  void start() override;
};

}  // namespace ink
