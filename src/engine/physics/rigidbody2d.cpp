/*
 * Holds a body's settings and mirrors them into a Box2D body that the world creates at the first
 * enable; until then velocities wait in fields, and bodyDef() hands them over. Afterwards pose,
 * motion and forces go through simBody(), simPose() and simCenter(), which pick the rigid group's
 * body while there is one. Box2D derives mass from densities, so changes to type, mass, inertia or
 * rotation lock end in resetMassData(), which scales it to mass_ through scaledMass(), for a group
 * by way of resetGroupMass() and massInGroup().
 */
#include "engine/physics/rigidbody2d.h"

#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/physics/b2_convert.h"
#include "engine/physics/box2d_links.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/diagnostics.h"
#include "engine/physics/physics_world2d.h"
#include "engine/physics/rigid_group.h"

namespace ink {

// Values read through these names land in the fields without the setters' checks, so scaledMass()
// tests inertia_ again.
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

b2Body* Rigidbody2D::simBody() const {
  const Live& l = live_.value;
  return l.group ? l.group->body : l.body;
}

// Needs a live body. The angles are added as plain numbers: a group at 350° with a member at 20°
// gives 370°, not 10°.
Pose2D Rigidbody2D::simPose() const {
  const Live& l = live_.value;
  if (!l.group) return {l.body->GetPosition(), l.body->GetAngle()};
  const b2Body& g = *l.group->body;
  return {b2Mul(g.GetTransform(), l.inGroup.p), g.GetAngle() + l.inGroupAngle};
}

// groupCenter is as fresh as the last massInGroup() call, so the group's mass has to be reset
// after its shapes change.
b2Vec2 Rigidbody2D::simCenter() const {
  const Live& l = live_.value;
  return l.group ? b2Mul(l.group->body->GetTransform(), l.groupCenter) : l.body->GetWorldCenter();
}

void Rigidbody2D::onEnable() {
  Live& l = live_.value;
  // Without a world nothing is created, and the next enable looks again.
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
    // SetType makes Box2D recompute the mass from densities, so ours goes back on; only dynamic
    // bodies may be grouped, hence the regrouping.
    b->SetType(toB2(type));
    resetMassData();
    live_.value.world->groupsChanged();
  }
}

void Rigidbody2D::setKinematic(bool kinematic) {
  setBodyType(kinematic ? BodyType2D::Kinematic : BodyType2D::Dynamic);
}

void Rigidbody2D::setMass(float mass) {
  // Written as a negation so that NaN is refused too.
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
  // On a turning group each point has its own velocity: 2 m to the right of the group's centre, a
  // spin of 1 rad/s adds 2 m/s upwards.
  if (live_.value.group) return toVec2(simBody()->GetLinearVelocityFromWorldPoint(simCenter()));
  const b2Body* b = body();
  return b ? toVec2(b->GetLinearVelocity()) : velocity_;
}

void Rigidbody2D::setVelocity(const Vec2& metresPerSecond) {
  if (live_.value.group) {
    // The whole group shifts so that this body's centre moves as asked.
    b2Body* g = simBody();
    // If the group moves at (1, 0) and this body at (1, 2), asking for (0, 0) sets the group to
    // (0, -2); the spin stays.
    g->SetLinearVelocity(g->GetLinearVelocity() + toB2(metresPerSecond - velocity()));
  } else if (b2Body* b = body()) {
    b->SetLinearVelocity(toB2(metresPerSecond));
  } else {
    velocity_ = metresPerSecond;
  }
}

float Rigidbody2D::angularVelocity() const {
  const b2Body* b = simBody();
  return b ? b->GetAngularVelocity() * kRadToDeg : angularVelocity_;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
  if (b2Body* b = simBody()) {
    b->SetAngularVelocity(degreesPerSecond * kDegToRad);
  } else {
    angularVelocity_ = degreesPerSecond;
  }
}

Vec2 Rigidbody2D::position() const {
  // With a body this is the simulated pose, so a transform moved by game code shows here once
  // pull() has run.
  if (body()) return toVec2(simPose().position);
  const Vec3 p = transform().position();
  return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
  if (body()) return simPose().angle * kRadToDeg;
  PoseLink link;
  return link.read(transform()).angle * kRadToDeg;
}

Vec2 Rigidbody2D::worldCenterOfMass() const {
  return body() ? toVec2(simCenter()) : position();
}

void Rigidbody2D::addForce(const Vec2& force, ForceMode mode) {
  b2Body* b = simBody();
  if (!b) return;
  // At this body's own centre, which in a group is off the group's.
  const b2Vec2 at = simCenter();
  if (mode == ForceMode::Force) {
    b->ApplyForce(toB2(force), at, true);
  } else {
    b->ApplyLinearImpulse(toB2(force), at, true);
  }
}

void Rigidbody2D::addTorque(float torque, ForceMode mode) {
  b2Body* b = simBody();
  if (!b) return;
  if (mode == ForceMode::Force) {
    b->ApplyTorque(torque, true);
  } else {
    b->ApplyAngularImpulse(torque, true);
  }
}

bool Rigidbody2D::isAwake() const {
  return body() && simBody()->IsAwake();
}

void Rigidbody2D::wakeUp() {
  if (b2Body* b = simBody()) b->SetAwake(true);
}

void Rigidbody2D::resetMassData() {
  Live& l = live_.value;
  if (l.group) {
    l.world->resetGroupMass(*l.group);
    return;
  }
  b2Body* b = body();
  if (!b || b->GetType() != b2_dynamicBody) return;
  // Densities give the shape of the mass; its amount is ours.
  b->ResetMassData();
  b2MassData md;
  b->GetMassData(&md);
  md = scaledMass(md);
  b->SetMassData(&md);
}

// The fixtures hang on the group's body by now, so Box2D gives their mass data in its frame, with
// inertia about its origin, and the shares add up.
b2MassData Rigidbody2D::massInGroup() {
  Live& l = live_.value;
  b2MassData shapes{0, b2Vec2(0, 0), 0};
  for (const Collider2D* c : l.colliders)
    for (const b2Fixture* f : c->fixtures()) {
      if (f->GetDensity() == 0) continue;
      b2MassData md;
      f->GetMassData(&md);
      shapes.mass += md.mass;
      shapes.center += md.mass * md.center;
      shapes.I += md.I;
    }
  if (shapes.mass > 0) {
    shapes.center *= 1.0f / shapes.mass;
  } else {
    // No shapes: the mass sits at the origin, as Box2D puts it.
    shapes.mass = 1;
    // A point mass at the member's origin: its inertia about the group's origin is all offset, so
    // scaledMass() finds none about the centre.
    shapes.center = l.inGroup.p;
    shapes.I = b2Dot(shapes.center, shapes.center);
  }
  const b2MassData md = scaledMass(shapes);
  l.groupCenter = md.center;
  return md;
}

// For shapes of 4 kg, centre (1, 0) and inertia 6 with mass_ 2, the central part is 6 - 4 = 2,
// halved to 1; the result is 2 kg with inertia 1 + 2 = 3 about the origin.
b2MassData Rigidbody2D::scaledMass(b2MassData md) {
  const float offset2 = b2Dot(md.center, md.center);
  float central = md.mass > 0 ? (md.I - md.mass * offset2) * (mass_ / md.mass) : 0.0f;
  if (inertia_ > 0 && std::isfinite(inertia_)) {
    // Reached by negative, infinite and NaN values; the flag keeps repeated mass resets from
    // repeating the warning.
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
  return md;
}

template class ComponentT<Rigidbody2D>;

}  // namespace ink
