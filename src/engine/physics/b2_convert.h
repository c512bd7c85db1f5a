/*
 * Converts vectors both ways between engine and Box2D types without scaling, and body types one
 * way.
 */
#pragma once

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
    // Dynamic, and also any value outside the two named above.
    default:
      return b2_dynamicBody;
  }
}

}  // namespace ink
