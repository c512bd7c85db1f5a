#pragma once

#include "engine/core/component_t.h"

class b2Joint;

namespace ink {

class PhysicsWorld2D;
class Rigidbody2D;

/// Welds the Rigidbody2D on this object to the connected body, in the relative pose the two
/// have when the weld is made (at the first physics step or query after the joint is enabled
/// or reconnected). Without a connected body it holds nothing. Several joints may join the
/// same pair; each is its own weld. The joined bodies do not collide unless enableCollision.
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

  /// The Box2D joint while the weld holds, else null.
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
    bool pending = false;
    bool reported = false;
  };

  Ref<Rigidbody2D> connectedBody_;
  bool enableCollision_ = false;
  NotCopied<Live> live_;
};

}  // namespace ink
