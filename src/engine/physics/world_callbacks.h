#pragma once

#include <vector>

#include <box2d/b2_collision.h>
#include <box2d/b2_world_callbacks.h>

#include "engine/physics/layer_matrix.h"

namespace ink {

/// A contact that began during a step, as Box2D reported it.
struct ContactBegin {
  b2Fixture* fixtureA = nullptr;
  b2Fixture* fixtureB = nullptr;
  // Velocities as the contact began, before the solver separated the bodies.
  b2Vec2 velocityA{0, 0};
  b2Vec2 velocityB{0, 0};
  b2WorldManifold manifold;
  int pointCount = 0;
};

/// Records contact begins. Game code runs only after the step, never inside Box2D.
class ContactRecorder final : public b2ContactListener {
 public:
  void BeginContact(b2Contact* contact) override;

  std::vector<ContactBegin> begins;
};

/// Lets fixtures collide by their colliders' layers.
class LayerFilter final : public b2ContactFilter {
 public:
  explicit LayerFilter(const LayerMatrix& matrix) : matrix_(matrix) {}
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

 private:
  const LayerMatrix& matrix_;
};

/// Tells joints and colliders that Box2D destroyed their parts along with a body.
class DestructionRelay final : public b2DestructionListener {
 public:
  void SayGoodbye(b2Joint* joint) override;
  void SayGoodbye(b2Fixture* fixture) override;
};

}  // namespace ink
