/*
 * Hands the body, the box, circle and polygon colliders and the fixed joint to the given registry,
 * one add per type, so that templates can name them.
 */
#include "engine/physics/register_physics.h"

#include "engine/core/component_registry.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"

namespace ink {

void registerPhysicsTypes(ComponentRegistry& registry) {
  registry.add<Rigidbody2D>();
  registry.add<BoxCollider2D>();
  registry.add<CircleCollider2D>();
  registry.add<PolygonCollider2D>();
  registry.add<FixedJoint2D>();
}

}  // namespace ink
