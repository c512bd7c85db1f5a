/*
 * Keeps a collider's Box2D fixtures in line with its settings and its object's placement on the
 * body. Geometry changes and enabling only queue the collider with the physics world, while
 * trigger, density, friction and bounciness go straight to the fixtures that exist. Building,
 * reshaping and moving all send an object-to-body map through shapesFor, which records it in the
 * live state, so a later reshape or move can start from the map last used.
 */
#include "engine/physics/collider2d.h"

#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include "engine/core/engine.h"
#include "engine/physics/box2d_links.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/diagnostics.h"
#include "engine/physics/physics_world2d.h"
#include "engine/physics/rigidbody2d.h"

namespace ink {
namespace {

// Shapes are rebuilt when their object-to-body map moves by more than this; write-back
// round trips stay far below it.
constexpr float kReshapeTolerance = 1e-4f;

// The object's space mapped into the body's.
Affine2D objectToBody(const Transform& t, const b2Transform& body) {
  // The axes are turned but not normalized, so scale and mirroring pass into the shapes. With the
  // body at (1, 0) turned 90 degrees and the object at (3, 0), the origin becomes (0, -2).
  const Mat4& m = t.localToWorldMatrix();
  auto toLocal = [&](const Vec2& v) { return toVec2(b2MulT(body.q, toB2(v))); };
  Affine2D a;
  a.x = toLocal(Vec2(m[0][0], m[0][1]));
  a.y = toLocal(Vec2(m[1][0], m[1][1]));
  a.origin = toLocal(Vec2(m[3][0], m[3][1]) - toVec2(body.p));
  return a;
}

// Tells reshape whether each new shape can be assigned over the old one in the same position:
// equal number, same kinds, and equal vertex counts for polygons. Two empty lists match.
bool sameShapes(const std::vector<Shape2D>& shapes, const std::vector<b2Fixture*>& fixtures) {
  if (shapes.size() != fixtures.size()) return false;
  for (size_t i = 0; i < shapes.size(); ++i) {
    const b2Shape* have = fixtures[i]->GetShape();
    if (const auto* p = std::get_if<b2PolygonShape>(&shapes[i])) {
      if (have->GetType() != b2Shape::e_polygon ||
          static_cast<const b2PolygonShape*>(have)->m_count != p->m_count)
        return false;
    } else if (have->GetType() != b2Shape::e_circle) {
      return false;
    }
  }
  return true;
}

}  // namespace

GameObject& Collision2D::gameObject() const {
  return collider->gameObject();
}

Collider2D::~Collider2D() {
  Live& l = live_.value;
  // Covers destruction while the world still has the collider attached or queued, so it is told
  // before the memory goes.
  if (l.world && (l.attached || l.pending)) l.world->forgetCollider(*this);
}

std::vector<Shape2D> Collider2D::shapesFor(const Affine2D& toBody) {
  Live& l = live_.value;
  // The map is recorded even if no shape results, so an unforced reshape does not try again until
  // the object moves on its body.
  l.built = toBody;
  l.shapeDirty = false;
  std::vector<Shape2D> shapes;
  std::string error;
  // A settings problem is logged once, until shapeChanged clears the flag; the caller then just
  // gets an empty list.
  if (!makeShapes(l.built, shapes, error) && !l.reported) {
    l.reported = true;
    reportProblem(*this, LogLevel::Error, error);
  }
  return shapes;
}

void Collider2D::addFixtures(b2Body& body, std::vector<Shape2D>& shapes) {
  b2FixtureDef fd;
  fd.density = density_;
  fd.friction = friction_;
  fd.restitution = bounciness_;
  fd.isSensor = isTrigger_;
  fd.userData.pointer = userData(*this);
  for (Shape2D& s : shapes) {
    fd.shape = &asShape(s);
    // Box2D clones the shape, so the caller's vector may go away afterwards.
    live_.value.fixtures.push_back(body.CreateFixture(&fd));
  }
}

void Collider2D::buildFixtures(b2Body& body) {
  std::vector<Shape2D> shapes = shapesFor(objectToBody(transform(), body.GetTransform()));
  addFixtures(body, shapes);
}

void Collider2D::reshape(b2Body& body, bool always) {
  Live& l = live_.value;
  const Affine2D map = objectToBody(transform(), body.GetTransform());
  if (!always && map.nearlyEqual(l.built, kReshapeTolerance)) return;
  std::vector<Shape2D> shapes = shapesFor(map);
  // Must come before the fixtures change: destroying them also removes the contacts this walks to
  // find the neighbours.
  wakeTouching(body);
  if (sameShapes(shapes, l.fixtures)) {
    // Edit in place: the contacts stay, so a scale tween does not report fresh collisions.
    for (size_t i = 0; i < shapes.size(); ++i) {
      b2Shape* have = l.fixtures[i]->GetShape();
      if (auto* p = std::get_if<b2PolygonShape>(&shapes[i])) {
        *static_cast<b2PolygonShape*>(have) = *p;
      } else {
        *static_cast<b2CircleShape*>(have) = std::get<b2CircleShape>(shapes[i]);
      }
    }
    body.SetTransform(body.GetPosition(), body.GetAngle());  // refreshes the broad-phase boxes
  } else {
    // Also the way out when the new list is empty: the old fixtures go and none replace them.
    destroyFixtures(body);
    addFixtures(body, shapes);
  }
  // Mass data follows from the fixtures' areas, which have just changed; a lone collider's static
  // body needs none.
  if (l.rigidbody) l.rigidbody->resetMassData();
}

void Collider2D::destroyFixtures(b2Body& body) {
  for (b2Fixture* f : live_.value.fixtures)
    body.DestroyFixture(f);
  live_.value.fixtures.clear();
}

// Works from the recorded map, not the transform. If fromTo shifts by (2, 0) without turning, an
// origin of (1, 0) becomes (3, 0) and both axes stay the same, since directions take only the
// rotation.
void Collider2D::moveFixtures(b2Body& from, b2Body& to, const b2Transform& fromTo) {
  const Affine2D& was = live_.value.built;
  Affine2D map;
  map.x = toVec2(b2Mul(fromTo.q, toB2(was.x)));
  map.y = toVec2(b2Mul(fromTo.q, toB2(was.y)));
  map.origin = toVec2(b2Mul(fromTo, toB2(was.origin)));
  destroyFixtures(from);
  std::vector<Shape2D> shapes = shapesFor(map);
  addFixtures(to, shapes);
}

// A joined collider uses its rigidbody's simulated body, so ownBody counts only when there is no
// rigidbody.
b2Body* Collider2D::box2dBody() const {
  const Live& l = live_.value;
  return l.rigidbody ? l.rigidbody->simBody() : l.ownBody;
}

int Collider2D::layer() const {
  return gameObject().layer();
}

Rigidbody2D* Collider2D::attachedRigidbody() {
  Live& l = live_.value;
  // A queued collider may not have joined its body yet, so the world catches up first.
  if (l.world && l.pending) l.world->syncTransforms();
  return l.rigidbody;
}

// Tests the fixtures as last built: queued changes are not seen, and a collider without fixtures
// contains no point.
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
  // Box2D does not recompute a body's mass when a fixture's density changes.
  if (Rigidbody2D* rb = live_.value.rigidbody) rb->resetMassData();
}

void Collider2D::setFriction(float friction) {
  friction_ = friction;
  // Contacts that already exist keep the friction they were mixed with; the new value reaches
  // later ones.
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
  // New settings may fail for a new reason, so they earn a fresh report.
  l.reported = false;
  // A disabled collider is not queued here; onEnable does that when it comes back.
  if (l.world && isActiveAndEnabled()) l.world->queueCollider(*this);
}

void Collider2D::onEnable() {
  Live& l = live_.value;
  // The world is looked up once and kept. Without one the lookup logs an error and the collider
  // stays out of the physics.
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
  // A new parent can put a different Rigidbody2D nearest above this object, so the collider is
  // queued again.
  if (live_.value.world && isActiveAndEnabled()) live_.value.world->queueCollider(*this);
}

}  // namespace ink
