#pragma once

#include <string>
#include <vector>

#include "engine/core/component_t.h"
#include "engine/physics/collider2d.h"

namespace ink {

/// A circle around the offset. Under a non-uniform scale the larger axis sets the radius.
class CircleCollider2D : public ComponentT<CircleCollider2D, Collider2D> {
 public:
  static constexpr const char* kTypeName = "CircleCollider2D";
  static void describe(Fields<CircleCollider2D>& f);

  /// Metres, in the object's space (before its scale).
  float radius() const { return radius_; }
  void setRadius(float radius);

 protected:
  bool makeShapes(const Affine2D& toBody, std::vector<Shape2D>& out,
                  std::string& error) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace ink
