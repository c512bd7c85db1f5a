#pragma once

#include "engine/core/math.h"

namespace ink {

class Collider2D;

/// Result of a ray cast; reads false when nothing was hit.
struct RaycastHit2D {
  Collider2D* collider = nullptr;
  /// World position where the ray met the collider, metres.
  Vec2 point{0, 0};
  /// Unit vector out of the collider's surface at the point.
  Vec2 normal{0, 0};
  /// From the ray's origin to the point, metres.
  float distance = 0;

  explicit operator bool() const { return collider != nullptr; }
};

}  // namespace ink
