/*
 * Supplies collider shapes from a stored outline, which is checked each time shapes are made and
 * not when points are set.
 */
#include "engine/physics/polygon_collider2d.h"

#include "engine/core/fields.h"

#include <string>

namespace ink {

void PolygonCollider2D::setPoints(std::vector<Vec2> points) {
  points_ = std::move(points);
  shapeChanged();
}

bool PolygonCollider2D::makeShapes(const Affine2D& toBody, std::vector<Shape2D>& out,
                                   std::string& error) const {
  // Works on a copy, so points_ stays as given. The offset goes in before toBody and is therefore
  // in the same space as the points.
  std::vector<Vec2> p = points_;
  for (Vec2& v : p)
    v += offset();
  if (OutlineProblem problem = checkOutline(p); problem != OutlineProblem::None) {
    error = std::string(outlineProblemText(problem)) + " (" + std::to_string(points_.size()) +
            " points)";
    return false;
  }
  addOutline(p, toBody, out);
  return true;
}

void PolygonCollider2D::describe(Fields<PolygonCollider2D>& f) {
  describeCommon(f);
  f("points", &PolygonCollider2D::points_);
}

template class ComponentT<PolygonCollider2D, Collider2D>;

}  // namespace ink
