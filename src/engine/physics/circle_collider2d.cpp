/*
 * Supplies a single circle from the radius and the inherited offset; the setter stores any radius
 * and leaves the check to makeShapes.
 */
#include "engine/physics/circle_collider2d.h"

#include <string>

#include "engine/core/fields.h"
#include "engine/physics/diagnostics.h"

namespace ink {

void CircleCollider2D::setRadius(float radius) {
  radius_ = radius;
  shapeChanged();
}

bool CircleCollider2D::makeShapes(const Affine2D& toBody, std::vector<Shape2D>& out,
                                  std::string& error) const {
  // NaN fails this form of the test as well, where radius_ <= 0 would let it through.
  if (!(radius_ > 0)) {
    error = "radius must be above zero, got " + formatNumber(radius_);
    return false;
  }
  addCircle(offset(), radius_, toBody, out);
  return true;
}

void CircleCollider2D::describe(Fields<CircleCollider2D>& f) {
  describeCommon(f);
  f("radius", &CircleCollider2D::radius_);
}

template class ComponentT<CircleCollider2D, Collider2D>;

}  // namespace ink
