#pragma once

#include "engine/core/math.h"

namespace ink {

class Collider2D;

/// Result of a ray cast; reads false when nothing was hit.
struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vec2 point{0, 0};
  Vec2 normal{0, 0};
  /// From the ray's origin to the point.
  float distance = 0;

  explicit operator bool() const { return collider != nullptr; }
};

}  // namespace ink
