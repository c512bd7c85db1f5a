/*
 * Turns the size and the inherited offset into one rectangular outline; a bad size is stored and
 * only rejected when shapes are made.
 */
#include "engine/physics/box_collider2d.h"

#include <string>

#include "engine/core/fields.h"
#include "engine/physics/diagnostics.h"

namespace ink {

void BoxCollider2D::setSize(const Vec2& size) {
  size_ = size;
  shapeChanged();
}

bool BoxCollider2D::makeShapes(const Affine2D& toBody, std::vector<Shape2D>& out,
                               std::string& error) const {
  // The negated test also rejects NaN.
  if (!(size_.x > 0 && size_.y > 0)) {
    error = "size must be above zero on both axes, got (" + formatNumber(size_.x) + ", " +
            formatNumber(size_.y) + ")";
    return false;
  }
  const Vec2 h = size_ * 0.5f;
  const Vec2 o = offset();
  // Counter-clockwise from the lower left: size (2, 1) at offset (3, 0) runs (2, -0.5), (4, -0.5),
  // (4, 0.5), (2, 0.5).
  const Vec2 corners[4] = {o + Vec2(-h.x, -h.y), o + Vec2(h.x, -h.y), o + Vec2(h.x, h.y),
                           o + Vec2(-h.x, h.y)};
  addOutline(corners, toBody, out);
  return true;
}

void BoxCollider2D::describe(Fields<BoxCollider2D>& f) {
  describeCommon(f);
  f("size", &BoxCollider2D::size_);
}

template class ComponentT<BoxCollider2D, Collider2D>;

}  // namespace ink
