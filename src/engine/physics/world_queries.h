#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/physics/raycast_hit2d.h"

class b2World;

namespace ink {

class Collider2D;

/// The first collider whose shapes contain the world point (metres), on a layer in the mask;
/// null when there is none.
Collider2D* queryPoint(const b2World& world, const Vec2& point, uint32_t layerMask);

/// The nearest collider crossed by the segment from origin along the unit direction for reach
/// metres, on a layer in the mask. Colliders the origin lies inside are not seen from within.
RaycastHit2D castRay(const b2World& world, const Vec2& origin, const Vec2& unitDirection,
                     float reach, uint32_t layerMask);

}  // namespace ink
