#pragma once

#include <vector>

#include "engine/core/component_t.h"
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/pose_link.h"

class b2Body;
struct b2BodyDef;
struct b2MassData;

namespace ink {

class Collider2D;
class PhysicsWorld2D;
struct RigidGroup;

/// A simulated body. Colliders on its object and below it (down to the next body) make its
/// shape. The mass is set here, not derived from the colliders: their densities only spread it
/// out, which sets the inertia unless an inertia of its own is given. The Box2D body exists from
/// the first time the component is enabled until its removal (or its object's) is asked for: it
/// leaves the world before the next step, not at the end of the frame. While its object is inactive
/// the body is switched off. Welded rigidly to other dynamic bodies it moves with them as one
/// (see RigidGroup): everything below still answers for this body alone (its pose, the
/// velocity of its centre of mass, its mass), forces act at its own centre, and the group
/// moves with the drag, gravity scale and rotation settings of its first member.
class Rigidbody2D : public ComponentT<Rigidbody2D> {
 public:
  static constexpr const char* kTypeName = "Rigidbody2D";
  static void describe(Fields<Rigidbody2D>& f);

  Rigidbody2D() = default;
  Rigidbody2D(const Rigidbody2D&) = default;
  ~Rigidbody2D() override;

  BodyType2D bodyType() const { return bodyType_; }
  void setBodyType(BodyType2D type);
  bool isKinematic() const { return bodyType_ == BodyType2D::Kinematic; }
  /// true: kinematic; false: dynamic.
  void setKinematic(bool kinematic);

  /// Kilograms. Values at or below zero are refused with a warning.
  float mass() const { return mass_; }
  void setMass(float mass);
  /// Rotational inertia about the centre of mass, kg m²; 0 (the default) takes it from the
  /// colliders' shapes and densities. Negative values are refused with a warning.
  float inertia() const { return inertia_; }
  void setInertia(float kilogramMetresSquared);
  /// Multiplies the world's gravity for this body; 0 floats.
  float gravityScale() const { return gravityScale_; }
  void setGravityScale(float scale);
  /// Linear damping, in 1/s: slows the body in proportion to its speed.
  float linearDrag() const { return linearDrag_; }
  void setLinearDrag(float drag);
  /// Angular damping, in 1/s.
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);
  bool freezeRotation() const { return freezeRotation_; }
  void setFreezeRotation(bool freeze);
  /// Continuous collision against other moving bodies too (static ones always are).
  bool continuous() const { return continuous_; }
  void setContinuous(bool continuous);

  /// Metres per second, of the centre of mass.
  Vec2 velocity() const;
  void setVelocity(const Vec2& metresPerSecond);
  /// Degrees per second, counter-clockwise.
  float angularVelocity() const;
  void setAngularVelocity(float degreesPerSecond);

  /// World position of the body origin (its object's position), in metres.
  Vec2 position() const;
  /// Degrees, counter-clockwise, as the object shows on screen.
  float rotation() const;
  /// World centre of mass, in metres.
  Vec2 worldCenterOfMass() const;

  /// At the centre of mass: newtons (Force, spread over the step) or newton-seconds (Impulse,
  /// at once). No effect before the body exists.
  void addForce(const Vec2& force, ForceMode mode = ForceMode::Force);
  /// Newton-metres (Force) or newton-metre-seconds (Impulse), counter-clockwise.
  void addTorque(float torque, ForceMode mode = ForceMode::Force);

  bool isAwake() const;
  void wakeUp();

  /// Spreads mass() over the colliders' shapes again. The physics does this whenever a collider
  /// or the body type changes; there is no need to call it by hand.
  void resetMassData();

  /// The Box2D body, or null before the first enable. In a rigid group it is switched off and
  /// the group's body moves for it.
  b2Body* body() const { return live_.value.body; }
  /// The rigid group it moves with, or null.
  const RigidGroup* group() const { return live_.value.group; }
  /// Colliders that currently make this body's shape.
  const std::vector<Collider2D*>& colliders() const { return live_.value.colliders; }

 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void onHierarchyChanged() override;

 private:
  friend class Collider2D;
  friend class PhysicsWorld2D;

  /// A Box2D body with this body's settings at a pose.
  b2BodyDef bodyDef(const Pose2D& pose) const;
  void release();
  /// The Box2D body that simulates this one: its group's, else its own.
  b2Body* simBody() const;
  /// This body's pose as simulated.
  Pose2D simPose() const;
  /// World centre of mass as simulated, metres.
  b2Vec2 simCenter() const;
  /// Our mass spread as the shapes spread theirs: `shapes` holds their mass, centre and
  /// inertia about the frame's origin; the result holds ours, in the same frame.
  b2MassData scaledMass(b2MassData shapes);
  /// The share of this member in its group's mass, in the group body's frame; remembers its
  /// centre there.
  b2MassData massInGroup();

  struct Live {
    PhysicsWorld2D* world = nullptr;
    b2Body* body = nullptr;
    PoseLink link;
    std::vector<Collider2D*> colliders;
    int slot = -1;  // index in the world's synced bodies
    int depth = 0;  // ancestors above the object; parents write back first
    bool inertiaReported = false;
    // In a rigid group: its body frame and centre of mass in the group body's frame; the
    // angle kept apart so that turns add up past a full circle as Box2D's do.
    RigidGroup* group = nullptr;
    b2Transform inGroup{b2Vec2(0, 0), b2Rot(0)};
    float inGroupAngle = 0;
    b2Vec2 groupCenter{0, 0};
    int mark = -1;  // scratch for the world's regrouping
  };

  BodyType2D bodyType_ = BodyType2D::Dynamic;
  float mass_ = 1;
  float inertia_ = 0;
  float gravityScale_ = 1;
  float linearDrag_ = 0;
  float angularDrag_ = 0.05f;
  bool freezeRotation_ = false;
  bool continuous_ = false;
  // Held until the body exists.
  Vec2 velocity_{0, 0};
  float angularVelocity_ = 0;
  NotCopied<Live> live_;
};

}  // namespace ink
