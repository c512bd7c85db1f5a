#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/math.h"
#include "engine/physics/layer_matrix.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/raycast_hit2d.h"
#include "engine/physics/world_callbacks.h"

class b2Body;
class b2Fixture;
class b2Joint;
class b2World;
struct b2Transform;

namespace ink {

class Collider2D;
class Engine;
class FixedJoint2D;
class Rigidbody2D;
class Transform;

/// Settings of a physics world.
struct PhysicsWorldDef {
  Vec2 gravity{0, -9.81f};
  int velocityIterations = 8;
  int positionIterations = 3;
};

/// The 2D physics of the engine: a Box2D world stepped once per fixed step. Before a step,
/// bodies whose transforms game code moved are teleported there and pending colliders and
/// joints are attached; after it, moving bodies write their pose back to their transforms and
/// contact begins go to the components of both sides. Register one per engine with
/// engine.addSystem<PhysicsWorld2D>(engine).
class PhysicsWorld2D final : public EngineSystem {
 public:
  explicit PhysicsWorld2D(Engine& engine, const PhysicsWorldDef& def = {});
  ~PhysicsWorld2D() override;
  PhysicsWorld2D(const PhysicsWorld2D&) = delete;
  PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

  Engine& engine() const { return engine_; }

  Vec2 gravity() const;
  void setGravity(const Vec2& g);

  /// Whether objects on layers a and b collide (both ways). Layers are 0..31.
  void setLayerCollision(int a, int b, bool collide);
  bool layerCollides(int a, int b) const { return layers_.collides(a, b); }

  /// The first collider containing the point on a layer in the mask, or null.
  Collider2D* overlapPoint(const Vec2& point, uint32_t layerMask = kAllLayers);
  /// The nearest collider along the ray on a layer in the mask. A ray that starts inside a
  /// collider hits it at distance 0; a zero direction is the point query.
  RaycastHit2D raycast(const Vec2& origin, const Vec2& direction,
                       float distance = std::numeric_limits<float>::infinity(),
                       uint32_t layerMask = kAllLayers);

  /// Brings bodies, shapes and welds in line with the scene now. Runs before every step and
  /// every query; call it after moving things when reading the Box2D world directly.
  void syncTransforms();

  b2World& box2d() { return *world_; }
  const b2World& box2d() const { return *world_; }

  void fixedStep() override;

 private:
  friend class Rigidbody2D;
  friend class Collider2D;
  friend class FixedJoint2D;
  friend class DestructionRelay;

  // Bodies.
  void addBody(Rigidbody2D& rb);
  void enableBody(Rigidbody2D& rb);
  void disableBody(Rigidbody2D& rb);
  void destroyBody(Rigidbody2D& rb);
  void bodyMoved(Rigidbody2D& rb);
  void teleport(Rigidbody2D& rb);

  // Colliders.
  void queueCollider(Collider2D& c);
  void detachCollider(Collider2D& c);
  void forgetCollider(Collider2D& c);
  void attachCollider(Collider2D& c, Rigidbody2D* rb);
  void buildFixtures(Collider2D& c, b2Body& body);
  /// Rebuilds the shapes when the object moved relative to the body (or always).
  void reshape(Collider2D& c, b2Body& body, bool always);
  void refilter(Collider2D& c);
  void settleColliders();

  // Joints.
  void queueJoint(FixedJoint2D& j);
  void destroyJoint(FixedJoint2D& j);
  void forgetJoint(FixedJoint2D& j);
  void settleJoints();

  void compactBodies();
  void writeBack();
  void dispatchContacts();

  // Box2D destroyed these along with a body.
  static void jointGone(b2Joint& joint);
  static void fixtureGone(b2Fixture& fixture);

  template <class T>
  static void listRemove(std::vector<T*>& list, T& item, int& slot);

  Engine& engine_;
  PhysicsWorldDef def_;
  LayerMatrix layers_;
  ContactRecorder recorder_;
  LayerFilter filter_{layers_};
  DestructionRelay relay_;
  std::unique_ptr<b2World> world_;

  std::vector<Rigidbody2D*> bodies_;     // enabled bodies, parents before children
  bool bodiesDirty_ = false;             // holes or order to fix
  std::vector<Collider2D*> standalone_;  // colliders on static bodies of their own
  std::vector<Collider2D*> compound_;    // colliders below their body's object
  // Colliders and joints wait in a pending list, flagged on themselves so they are listed once.
  template <class T>
  static void addPending(std::vector<T*>& list, T& item) {
    auto& live = item.live_.value;
    if (live.pending) return;
    live.pending = true;
    list.push_back(&item);
  }
  template <class T>
  static void dropPending(std::vector<T*>& list, T& item) {
    auto& live = item.live_.value;
    if (!live.pending) return;
    std::erase(list, &item);
    live.pending = false;
  }

  std::vector<Collider2D*> pendingColliders_;
  std::vector<FixedJoint2D*> pendingJoints_;
  std::vector<ContactBegin> dispatching_;  // reused between steps
};

}  // namespace ink
