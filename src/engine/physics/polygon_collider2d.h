#pragma once

#include <string>
#include <vector>

#include "engine/core/component_t.h"
#include "engine/physics/collider2d.h"

namespace ink {

/// A closed outline of points (offset added), in either winding. Concave outlines are cut into
/// triangles; an outline must not cross itself.
class PolygonCollider2D : public ComponentT<PolygonCollider2D, Collider2D> {
 public:
  static constexpr const char* kTypeName = "PolygonCollider2D";
  static void describe(Fields<PolygonCollider2D>& f);

  /// Metres, in the object's space (before its scale).
  const std::vector<Vec2>& points() const { return points_; }
  void setPoints(std::vector<Vec2> points);

 protected:
  bool makeShapes(const Affine2D& toBody, std::vector<Shape2D>& out,
                  std::string& error) const override;

 private:
  // A unit square until told otherwise.
  std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace ink
