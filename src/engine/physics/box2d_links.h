#pragma once

#include <cstdint>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>

#include "engine/core/game_object.h"

namespace ink {

class Collider2D;
class FixedJoint2D;
class Rigidbody2D;

// Box2D objects carry a pointer back to the component they were made for in their user data.

/// The collider a fixture belongs to, or null for fixtures made outside the engine.
inline Collider2D* colliderOf(b2Fixture& f) {
  return reinterpret_cast<Collider2D*>(f.GetUserData().pointer);
}
/// The component behind a body; null for the static body of a lone collider.
inline Rigidbody2D* rigidbodyOf(b2Body& b) {
  return reinterpret_cast<Rigidbody2D*>(b.GetUserData().pointer);
}
inline FixedJoint2D* fixedJointOf(b2Joint& j) {
  return reinterpret_cast<FixedJoint2D*>(j.GetUserData().pointer);
}
template <class T>
uintptr_t userData(T& component) {
  return reinterpret_cast<uintptr_t>(&component);
}

/// Removal of the component or its object was asked for: the component goes at the end of the
/// frame, its part in the physics at once.
inline bool isDoomed(const Component& c) {
  return c.isBeingDestroyed() || c.gameObject().isBeingDestroyed();
}

/// Wakes the body and whatever touches it: sleeping bodies do not notice a contact that goes
/// away.
inline void wakeTouching(b2Body& body) {
  if (body.GetType() != b2_staticBody) body.SetAwake(true);
  for (b2ContactEdge* ce = body.GetContactList(); ce; ce = ce->next)
    ce->other->SetAwake(true);
}

}  // namespace ink
