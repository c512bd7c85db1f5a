#pragma once

#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_math.h>

#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace ink {

inline b2Vec2 toB2(const Vec2& v) {
  return {v.x, v.y};
}
inline Vec2 toVec2(const b2Vec2& v) {
  return {v.x, v.y};
}

inline b2BodyType toB2(BodyType2D t) {
  switch (t) {
    case BodyType2D::Kinematic:
      return b2_kinematicBody;
    case BodyType2D::Static:
      return b2_staticBody;
    default:
      return b2_dynamicBody;
  }
}

inline constexpr float kRadToDeg = 57.29577951308232f;
inline constexpr float kDegToRad = 0.017453292519943295f;

/// A 2D affine map: x' = c0 * x + c1 * y + t.
struct Affine2 {
  Vec2 c0{1, 0};
  Vec2 c1{0, 1};
  Vec2 t{0, 0};

  Vec2 apply(const Vec2& p) const { return c0 * p.x + c1 * p.y + t; }
  float det() const { return c0.x * c1.y - c0.y * c1.x; }
  bool nearlyEqual(const Affine2& o, float eps) const {
    auto close = [eps](const Vec2& a, const Vec2& b) {
      return std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps;
    };
    return close(c0, o.c0) && close(c1, o.c1) && close(t, o.t);
  }
};

}  // namespace ink
