#pragma once

#include <optional>

#include "engine/core/math.h"

namespace ink {

class Collider2D;
class Engine;

/// The main camera's screen-to-world conversion of the pointer at a depth in front of the
/// camera (world units along its view); none without a main camera.
std::optional<Vec3> pointerToWorld(Engine& engine, float depth);
/// The same at the depth that lands on the plane z = 0 for a camera looking along z.
std::optional<Vec3> pointerOnPlaneZ0(Engine& engine);
/// The collider under a world point, over the layers ray casts see by default (all but
/// "Ignore Raycast"); null when there is none or no physics.
Collider2D* colliderAt(Engine& engine, Vec2 point);

}  // namespace ink
