/*
 * Passes a weld's settings and lifecycle to the physics world, which makes and destroys the weld
 * itself. Changes take effect by dropping the current weld and queueing a new one.
 */
#include "engine/physics/fixed_joint2d.h"

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/physics/diagnostics.h"
#include "engine/physics/physics_world2d.h"
#include "engine/physics/rigidbody2d.h"

namespace ink {

FixedJoint2D::~FixedJoint2D() {
  Live& l = live_.value;
  // Only a weld still holding or queued needs the world told.
  if (l.world && (l.holds || l.pending)) l.world->forgetJoint(*this);
}

void FixedJoint2D::setConnectedBody(Rigidbody2D* body) {
  // There is no check for the same body, so setting it again welds afresh at the current pose.
  connectedBody_ = body;
  rebuild();
}

void FixedJoint2D::setEnableCollision(bool enable) {
  // An unchanged value keeps the existing weld and its pose.
  if (enableCollision_ == enable) return;
  enableCollision_ = enable;
  rebuild();
}

void FixedJoint2D::setRigid(bool rigid) {
  if (rigid_ == rigid) return;
  rigid_ = rigid;
  rebuild();
}

void FixedJoint2D::rebuild() {
  Live& l = live_.value;
  l.reported = false;
  if (!l.world || !isActiveAndEnabled()) return;
  // The old weld goes before the new request is queued. A disabled joint skips both and is queued
  // by onEnable.
  l.world->destroyJoint(*this);
  l.world->queueJoint(*this);
}

void FixedJoint2D::onEnable() {
  Live& l = live_.value;
  if (!l.world && !(l.world = findWorldFor(*this))) return;
  l.world->queueJoint(*this);
}

void FixedJoint2D::onDisable() {
  if (live_.value.world) live_.value.world->destroyJoint(*this);
}

void FixedJoint2D::onDestroy() {
  if (live_.value.world) live_.value.world->forgetJoint(*this);
}

void FixedJoint2D::describe(Fields<FixedJoint2D>& f) {
  f("connectedBody", &FixedJoint2D::connectedBody_)(
      "enableCollision", &FixedJoint2D::enableCollision_)("rigid", &FixedJoint2D::rigid_);
}

template class ComponentT<FixedJoint2D>;

}  // namespace ink
