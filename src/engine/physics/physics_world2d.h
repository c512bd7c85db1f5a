#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/math.h"
#include "engine/physics/contact_dispatch.h"
#include "engine/physics/layer_matrix.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/raycast_hit2d.h"
#include "engine/physics/world_callbacks.h"

class b2Body;
class b2World;

namespace ink {

class Collider2D;
class Component;
class Engine;
class FixedJoint2D;
class Rigidbody2D;
struct RigidGroup;

/// Settings of a physics world.
struct PhysicsWorldDef {
  /// Metres per second squared.
  Vec2 gravity{0, -9.81f};
  /// Solver iterations per step (Box2D's velocity and position passes).
  int velocityIterations = 8;
  int positionIterations = 3;
};

/// The 2D physics of the engine: a Box2D world stepped once per fixed step. Before a step,
/// physics components whose removal was asked for leave the world, bodies whose transforms
/// game code moved are teleported there and pending colliders and joints are attached; after
/// it, moving bodies write their pose back to their transforms and contact begins go to the
/// components of both sides. Dynamic bodies joined by rigid welds are simulated as one body
/// per connected set (see RigidGroup), formed again whenever a rigid weld or a member comes or
/// goes. Register one per engine with engine.addSystem<PhysicsWorld2D>(engine).
class PhysicsWorld2D final : public EngineSystem {
 public:
  explicit PhysicsWorld2D(Engine& engine, const PhysicsWorldDef& def = {});
  ~PhysicsWorld2D() override;
  PhysicsWorld2D(const PhysicsWorld2D&) = delete;
  PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

  Engine& engine() const { return engine_; }

  /// Metres per second squared.
  Vec2 gravity() const;
  void setGravity(const Vec2& metresPerSecondSquared);

  /// Whether objects on layers a and b collide (both ways). Layers are 0..31.
  void setLayerCollision(int a, int b, bool collide);
  bool layerCollides(int a, int b) const { return layers_.collides(a, b); }

  /// The first collider containing the world point (metres) on a layer in the mask, or null.
  Collider2D* overlapPoint(const Vec2& point, uint32_t layerMask = kAllLayers);
  /// The nearest collider along the ray from origin (metres) in direction (any length) within
  /// distance (metres), on a layer in the mask. A ray that starts inside a collider hits it at
  /// distance 0; a zero direction is the point query.
  RaycastHit2D raycast(const Vec2& origin, const Vec2& direction,
                       float distance = std::numeric_limits<float>::infinity(),
                       uint32_t layerMask = kAllLayers);

  /// Bodies whose position is not a finite number, a sign the simulation blew up; nullptr
  /// stands for a body that belongs to no Rigidbody2D (the static holder of plain colliders).
  /// Unlike the queries above it brings nothing in line first, so that looking changes nothing.
  std::vector<const Rigidbody2D*> nonFiniteBodies() const;

  /// The rigid groups now (as of the last sync).
  const std::vector<std::unique_ptr<RigidGroup>>& groups() const { return groups_; }

  /// Brings bodies, shapes and welds in line with the scene now. Runs before every step and
  /// every query; call it after changing things when reading the Box2D world directly.
  void syncTransforms();

  b2World& box2d() { return *world_; }
  const b2World& box2d() const { return *world_; }

  void fixedStep() override;

 private:
  // The components tell the world what happens to them.
  friend class Rigidbody2D;
  friend class Collider2D;
  friend class FixedJoint2D;

  class PoseSync;
  class Relay;

  // Bodies.
  void addBody(Rigidbody2D& rb);
  void enableBody(Rigidbody2D& rb);
  void disableBody(Rigidbody2D& rb);
  void destroyBody(Rigidbody2D& rb);
  void bodyMoved(Rigidbody2D& rb);

  // Colliders.
  void queueCollider(Collider2D& c);
  /// Takes the collider off its body. With bodyGoing its fixtures are left for the body's own
  /// destruction to take.
  void detachCollider(Collider2D& c, bool bodyGoing = false);
  void forgetCollider(Collider2D& c);
  void attachCollider(Collider2D& c, Rigidbody2D* rb);
  void refilter(Collider2D& c);
  void settleColliders();

  // Joints.
  void queueJoint(FixedJoint2D& j);
  /// The weld stops holding.
  void destroyJoint(FixedJoint2D& j);
  void forgetJoint(FixedJoint2D& j);
  void settleJoints();
  /// Takes the weld's frame from the two bodies as they are; it holds from now on.
  void makeWeld(FixedJoint2D& j, Rigidbody2D& a, Rigidbody2D& b);
  /// Puts a holding weld on the Box2D bodies that simulate its two ends now.
  void bindWeld(FixedJoint2D& j);
  void unbindWeld(FixedJoint2D& j);
  void unbindWeldsOf(const Rigidbody2D& rb);

  // Rigid groups.
  void groupsChanged() { groupsDirty_ = true; }
  /// Forms the groups the rigid welds make now and parts those they no longer make.
  void regroup();
  /// Merges standalone dynamic bodies into one group; momentum is kept.
  void formGroup(const std::vector<Rigidbody2D*>& members);
  /// Puts a member back on its own body, each point keeping its velocity. `settle` recomputes
  /// what is left of the group; a group left empty goes.
  void leaveGroup(Rigidbody2D& rb, bool settle);
  void resetGroupMass(RigidGroup& g);
  /// The pairs touching on the body go on touching when its fixtures are made again.
  void keepContacts(b2Body& body);

  /// Takes out of the world, now, what is to be destroyed at the end of the frame.
  void dropDoomed();

  // Colliders and joints wait in a pending list, flagged on themselves so they are listed once.
  template <class T>
  static void addPending(std::vector<T*>& list, T& item);
  template <class T>
  static void dropPending(std::vector<T*>& list, T& item);

  Engine& engine_;
  PhysicsWorldDef def_;
  LayerMatrix layers_;
  ContactDispatch contacts_;
  LayerFilter filter_{layers_};
  std::unique_ptr<Relay> relay_;
  std::unique_ptr<b2World> world_;
  std::unique_ptr<PoseSync> poses_;

  std::vector<Collider2D*> pendingColliders_;
  std::vector<FixedJoint2D*> pendingJoints_;
  std::vector<FixedJoint2D*> welds_;  // holding welds
  std::vector<std::unique_ptr<RigidGroup>> groups_;
  bool groupsDirty_ = false;
  // Reused by dropDoomed between steps.
  std::vector<Rigidbody2D*> doomedBodies_;
  std::vector<Collider2D*> doomedColliders_;
};

}  // namespace ink
