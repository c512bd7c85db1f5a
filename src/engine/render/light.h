#pragma once

#include "engine/core/component_t.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace ink {

/// A directional light shining along its object's forward axis, plus the ambient term that
/// lights every surface from all sides. The renderer uses the first enabled one it finds;
/// without any, meshes show their colours unlit.
class Light : public ComponentT<Light> {
 public:
  static constexpr const char* kTypeName = "Light";
  static void describe(Fields<Light>& f);

  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  float intensity() const { return intensity_; }
  void setIntensity(float i) { intensity_ = i; }
  Color ambient() const { return ambient_; }
  void setAmbient(Color c) { ambient_ = c; }
  /// World direction the light travels in (unit length).
  Vec3 direction() const { return glm::normalize(transform().forward()); }

 private:
  Color color_{1, 0.96f, 0.9f, 1};
  float intensity_ = 0.8f;
  Color ambient_{0.4f, 0.4f, 0.45f, 1};
};

}  // namespace ink
