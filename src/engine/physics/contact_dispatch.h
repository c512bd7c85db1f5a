#pragma once

#include <utility>
#include <vector>

#include <box2d/b2_collision.h>
#include <box2d/b2_world_callbacks.h>

namespace ink {

class Collider2D;

/// A contact that began during a step, as Box2D reported it.
struct ContactBegin {
  b2Fixture* fixtureA = nullptr;
  b2Fixture* fixtureB = nullptr;
  // Velocities in metres per second as the contact began, before the solver separated the
  // bodies.
  b2Vec2 velocityA{0, 0};
  b2Vec2 velocityB{0, 0};
  b2WorldManifold manifold;
  int pointCount = 0;
};

/// Records contact begins during a step and hands them to the components of both sides after
/// it: game code never runs inside Box2D. A side whose collider, body or object is to be
/// destroyed hears nothing more, nor does anyone hear of it, from the moment removal is asked
/// for, even by a handler earlier in the same dispatch.
class ContactDispatch final : public b2ContactListener {
 public:
  void BeginContact(b2Contact* contact) override;

  /// Delivers the begins recorded since the last call.
  void dispatch();

  /// The two colliders touch now and their fixtures are about to be made again on other
  /// bodies: the begin Box2D reports for them in the next step is not news.
  void carryOver(Collider2D* a, Collider2D* b);

 private:
  std::vector<ContactBegin> begins_;
  std::vector<std::pair<Collider2D*, Collider2D*>> carried_;  // cleared after each dispatch
  std::vector<ContactBegin> dispatching_;                     // reused between steps
};

}  // namespace ink
