#pragma once

#include <box2d/b2_math.h>

#include "engine/core/component_t.h"

class b2Joint;

namespace ink {

class PhysicsWorld2D;
class Rigidbody2D;

/// Welds the Rigidbody2D on this object to the connected body, in the relative pose the two
/// have when the weld is made (at the first physics step or query after the joint is enabled
/// or reconnected). Without a connected body it holds nothing. Several joints may join the
/// same pair; each is its own weld. The joined bodies do not collide unless enableCollision.
/// A rigid weld does not bend at all: the world simulates dynamic bodies joined by rigid welds
/// as one body (see RigidGroup) and parts them again when a weld or body goes; such bodies
/// never collide with one another, whatever enableCollision says.
class FixedJoint2D : public ComponentT<FixedJoint2D> {
 public:
  static constexpr const char* kTypeName = "FixedJoint2D";
  static void describe(Fields<FixedJoint2D>& f);

  FixedJoint2D() = default;
  FixedJoint2D(const FixedJoint2D&) = default;
  ~FixedJoint2D() override;

  Rigidbody2D* connectedBody() const { return connectedBody_.get(); }
  /// Re-welds at the current relative pose.
  void setConnectedBody(Rigidbody2D* body);
  bool enableCollision() const { return enableCollision_; }
  void setEnableCollision(bool enable);
  bool rigid() const { return rigid_; }
  /// Re-welds at the current relative pose.
  void setRigid(bool rigid);

  /// Whether the weld holds now: made, with both bodies in the world.
  bool holding() const { return live_.value.holds; }
  /// The Box2D joint while the weld holds through one, else null: a weld inside a rigid group
  /// needs none.
  b2Joint* joint() const { return live_.value.joint; }

 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class PhysicsWorld2D;

  void rebuild();

  struct Live {
    PhysicsWorld2D* world = nullptr;
    b2Joint* joint = nullptr;
    // While it holds: its two bodies and the weld's frame on each, in that body's own frame
    // (metres; radians from a to b).
    Rigidbody2D* a = nullptr;
    Rigidbody2D* b = nullptr;
    b2Vec2 anchorA{0, 0};
    b2Vec2 anchorB{0, 0};
    float referenceAngle = 0;
    int slot = -1;  // in the world's list of holding welds
    bool holds = false;
    bool merged = false;  // both ends on one Box2D body: nothing to solve
    bool pending = false;
    bool reported = false;
  };

  Ref<Rigidbody2D> connectedBody_;
  bool enableCollision_ = false;
  bool rigid_ = false;
  NotCopied<Live> live_;
};

}  // namespace ink
