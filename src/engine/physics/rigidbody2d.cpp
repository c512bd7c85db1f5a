#include "engine/physics/rigidbody2d.h"

#include <cmath>

#include <box2d/b2_body.h>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/physics/b2_convert.h"
#include "engine/physics/box2d_links.h"
#include "engine/physics/diagnostics.h"
#include "engine/physics/physics_world2d.h"

namespace ink {

void Rigidbody2D::describe(Fields<Rigidbody2D>& f) {
  f("bodyType", &Rigidbody2D::bodyType_)("mass", &Rigidbody2D::mass_)(
      "inertia", &Rigidbody2D::inertia_)("gravityScale", &Rigidbody2D::gravityScale_)(
      "linearDrag", &Rigidbody2D::linearDrag_)("angularDrag", &Rigidbody2D::angularDrag_)(
      "freezeRotation", &Rigidbody2D::freezeRotation_)("continuous", &Rigidbody2D::continuous_);
}

Rigidbody2D::~Rigidbody2D() {
  release();
}

void Rigidbody2D::release() {
  Live& l = live_.value;
  if (l.body && l.world) l.world->destroyBody(*this);
}

b2BodyDef Rigidbody2D::bodyDef(const Pose2D& pose) const {
  b2BodyDef d;
  d.type = toB2(bodyType_);
  d.position = pose.position;
  d.angle = pose.angle;
  d.linearVelocity = toB2(velocity_);
  d.angularVelocity = angularVelocity_ * kDegToRad;
  d.linearDamping = linearDrag_;
  d.angularDamping = angularDrag_;
  d.gravityScale = gravityScale_;
  d.fixedRotation = freezeRotation_;
  d.bullet = continuous_;
  d.userData.pointer = userData(*this);
  return d;
}

void Rigidbody2D::onEnable() {
  Live& l = live_.value;
  if (!l.world && !(l.world = findWorldFor(*this))) return;
  if (!l.body) {
    l.world->addBody(*this);
  } else {
    l.world->enableBody(*this);
  }
}

void Rigidbody2D::onDisable() {
  if (live_.value.body) live_.value.world->disableBody(*this);
}

void Rigidbody2D::onDestroy() {
  release();
}

void Rigidbody2D::onHierarchyChanged() {
  if (live_.value.body) live_.value.world->bodyMoved(*this);
}

void Rigidbody2D::setBodyType(BodyType2D type) {
  bodyType_ = type;
  if (b2Body* b = body()) {
    if (b->GetType() == toB2(type)) return;
    b->SetType(toB2(type));
    resetMassData();
  }
}

void Rigidbody2D::setKinematic(bool kinematic) {
  setBodyType(kinematic ? BodyType2D::Kinematic : BodyType2D::Dynamic);
}

void Rigidbody2D::setMass(float mass) {
  if (!(mass > 0)) {
    reportProblem(
        *this, LogLevel::Warning,
        "mass must be above zero, got " + formatNumber(mass) + "; kept " + formatNumber(mass_));
    return;
  }
  mass_ = mass;
  resetMassData();
}

void Rigidbody2D::setInertia(float kilogramMetresSquared) {
  if (!(kilogramMetresSquared >= 0) || !std::isfinite(kilogramMetresSquared)) {
    reportProblem(*this, LogLevel::Warning,
                  "inertia must be zero or more, got " + formatNumber(kilogramMetresSquared) +
                      "; kept " + formatNumber(inertia_));
    return;
  }
  inertia_ = kilogramMetresSquared;
  live_.value.inertiaReported = false;
  resetMassData();
}

void Rigidbody2D::setGravityScale(float scale) {
  gravityScale_ = scale;
  if (b2Body* b = body()) b->SetGravityScale(scale);
}

void Rigidbody2D::setLinearDrag(float drag) {
  linearDrag_ = drag;
  if (b2Body* b = body()) b->SetLinearDamping(drag);
}

void Rigidbody2D::setAngularDrag(float drag) {
  angularDrag_ = drag;
  if (b2Body* b = body()) b->SetAngularDamping(drag);
}

void Rigidbody2D::setFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  if (b2Body* b = body()) {
    b->SetFixedRotation(freeze);
    resetMassData();  // Box2D recomputes the mass from densities here
  }
}

void Rigidbody2D::setContinuous(bool continuous) {
  continuous_ = continuous;
  if (b2Body* b = body()) b->SetBullet(continuous);
}

Vec2 Rigidbody2D::velocity() const {
  const b2Body* b = body();
  return b ? toVec2(b->GetLinearVelocity()) : velocity_;
}

void Rigidbody2D::setVelocity(const Vec2& metresPerSecond) {
  if (b2Body* b = body()) {
    b->SetLinearVelocity(toB2(metresPerSecond));
  } else {
    velocity_ = metresPerSecond;
  }
}

float Rigidbody2D::angularVelocity() const {
  const b2Body* b = body();
  return b ? b->GetAngularVelocity() * kRadToDeg : angularVelocity_;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
  if (b2Body* b = body()) {
    b->SetAngularVelocity(degreesPerSecond * kDegToRad);
  } else {
    angularVelocity_ = degreesPerSecond;
  }
}

Vec2 Rigidbody2D::position() const {
  if (const b2Body* b = body()) return toVec2(b->GetPosition());
  const Vec3 p = transform().position();
  return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
  if (const b2Body* b = body()) return b->GetAngle() * kRadToDeg;
  PoseLink link;
  return link.read(transform()).angle * kRadToDeg;
}

Vec2 Rigidbody2D::worldCenterOfMass() const {
  const b2Body* b = body();
  return b ? toVec2(b->GetWorldCenter()) : position();
}

void Rigidbody2D::addForce(const Vec2& force, ForceMode mode) {
  b2Body* b = body();
  if (!b) return;
  if (mode == ForceMode::Force) {
    b->ApplyForceToCenter(toB2(force), true);
  } else {
    b->ApplyLinearImpulseToCenter(toB2(force), true);
  }
}

void Rigidbody2D::addTorque(float torque, ForceMode mode) {
  b2Body* b = body();
  if (!b) return;
  if (mode == ForceMode::Force) {
    b->ApplyTorque(torque, true);
  } else {
    b->ApplyAngularImpulse(torque, true);
  }
}

bool Rigidbody2D::isAwake() const {
  return body() && body()->IsAwake();
}

void Rigidbody2D::wakeUp() {
  if (b2Body* b = body()) b->SetAwake(true);
}

void Rigidbody2D::resetMassData() {
  b2Body* b = body();
  if (!b || b->GetType() != b2_dynamicBody) return;
  // Densities give the shape of the mass; its amount is ours.
  b->ResetMassData();
  b2MassData md;
  b->GetMassData(&md);
  const float offset2 = b2Dot(md.center, md.center);
  float central = md.mass > 0 ? (md.I - md.mass * offset2) * (mass_ / md.mass) : 0.0f;
  if (inertia_ > 0 && std::isfinite(inertia_)) {
    central = inertia_;
  } else if (inertia_ != 0 && !live_.value.inertiaReported) {
    // A template's value arrives without the setter's check.
    live_.value.inertiaReported = true;
    reportProblem(
        *this, LogLevel::Warning,
        "inertia must be zero or more, got " + formatNumber(inertia_) + "; the shapes' is used");
  }
  md.mass = mass_;
  md.I = central + mass_ * offset2;
  b->SetMassData(&md);
}

template class ComponentT<Rigidbody2D>;

}  // namespace ink
