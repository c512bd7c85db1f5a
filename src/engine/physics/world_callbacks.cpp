#include "engine/physics/world_callbacks.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>

#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world2d.h"

namespace ink {
namespace {
Collider2D* colliderOf(b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}
}  // namespace

void ContactRecorder::BeginContact(b2Contact* contact) {
  ContactBegin& b = begins.emplace_back();
  b.fixtureA = contact->GetFixtureA();
  b.fixtureB = contact->GetFixtureB();
  b.velocityA = b.fixtureA->GetBody()->GetLinearVelocity();
  b.velocityB = b.fixtureB->GetBody()->GetLinearVelocity();
  b.pointCount = contact->GetManifold()->pointCount;
  if (b.pointCount > 0) contact->GetWorldManifold(&b.manifold);
}

bool LayerFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  const Collider2D* ca = colliderOf(a);
  const Collider2D* cb = colliderOf(b);
  if (!ca || !cb) return true;
  return matrix_.collides(ca->layer(), cb->layer());
}

void DestructionRelay::SayGoodbye(b2Joint* joint) {
  PhysicsWorld2D::jointGone(*joint);
}

void DestructionRelay::SayGoodbye(b2Fixture* fixture) {
  PhysicsWorld2D::fixtureGone(*fixture);
}

}  // namespace ink
