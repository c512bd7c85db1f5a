#include "engine/physics/collider2d.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include "engine/core/engine.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/diagnostics.h"
#include "engine/physics/physics_world2d.h"
#include "engine/physics/rigidbody2d.h"

namespace ink {

GameObject& Collision2D::gameObject() const {
  return collider->gameObject();
}

Collider2D::~Collider2D() {
  Live& l = live_.value;
  if (l.world && (l.attached || l.pending)) l.world->forgetCollider(*this);
}

int Collider2D::layer() const {
  return gameObject().layer();
}

Rigidbody2D* Collider2D::attachedRigidbody() {
  Live& l = live_.value;
  if (l.world && l.pending) l.world->syncTransforms();
  return l.rigidbody;
}

bool Collider2D::overlapPoint(const Vec2& point) const {
  for (const b2Fixture* f : live_.value.fixtures)
    if (f->TestPoint(toB2(point))) return true;
  return false;
}

void Collider2D::setTrigger(bool trigger) {
  isTrigger_ = trigger;
  for (b2Fixture* f : live_.value.fixtures)
    f->SetSensor(trigger);
}

void Collider2D::setOffset(const Vec2& offset) {
  offset_ = offset;
  shapeChanged();
}

void Collider2D::setDensity(float density) {
  density_ = density;
  for (b2Fixture* f : live_.value.fixtures)
    f->SetDensity(density);
  if (Rigidbody2D* rb = live_.value.rigidbody) rb->applyMass();
}

void Collider2D::setFriction(float friction) {
  friction_ = friction;
  for (b2Fixture* f : live_.value.fixtures)
    f->SetFriction(friction);
}

void Collider2D::setBounciness(float bounciness) {
  bounciness_ = bounciness;
  for (b2Fixture* f : live_.value.fixtures)
    f->SetRestitution(bounciness);
}

void Collider2D::shapeChanged() {
  Live& l = live_.value;
  l.shapeDirty = true;
  l.reported = false;
  if (l.world && isActiveAndEnabled()) l.world->queueCollider(*this);
}

void Collider2D::onEnable() {
  Live& l = live_.value;
  if (!l.world && !(l.world = findWorldFor(*this))) return;
  l.world->queueCollider(*this);
}

void Collider2D::onDisable() {
  if (live_.value.world) live_.value.world->detachCollider(*this);
}

void Collider2D::onDestroy() {
  if (live_.value.world) live_.value.world->forgetCollider(*this);
}

void Collider2D::onLayerChanged() {
  if (live_.value.world) live_.value.world->refilter(*this);
}

void Collider2D::onHierarchyChanged() {
  if (live_.value.world && isActiveAndEnabled()) live_.value.world->queueCollider(*this);
}

}  // namespace ink
