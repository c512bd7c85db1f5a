#include "engine/physics/physics_world2d.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_weld_joint.h>
#include <box2d/b2_world.h>

#include "engine/core/engine.h"
#include "engine/physics/b2_convert.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/diagnostics.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/rigidbody2d.h"

namespace ink {
namespace {

// Shapes are rebuilt when their object-to-body map moves by more than this; write-back
// round trips stay far below it.
constexpr float kReshapeTolerance = 1e-4f;
// Rays longer than this are cut to it (Box2D wants a finite segment).
constexpr float kMaxRayLength = 1e5f;

Collider2D* colliderOf(b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

bool onMask(uint32_t mask, int layer) {
  return (mask >> layer) & 1u;
}

int depthOf(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent())
    ++d;
  return d;
}

// The object's space mapped into the body's.
Affine2 objectToBody(const Transform& t, const b2Transform& body) {
  const Mat4& m = t.localToWorldMatrix();
  auto toLocal = [&](const Vec2& v) { return toVec2(b2MulT(body.q, toB2(v))); };
  Affine2 a;
  a.c0 = toLocal(Vec2(m[0][0], m[0][1]));
  a.c1 = toLocal(Vec2(m[1][0], m[1][1]));
  a.t = toLocal(Vec2(m[3][0], m[3][1]) - toVec2(body.p));
  return a;
}

// Sleeping bodies do not notice a contact that goes away; wake whatever touches this one.
void wakeTouching(b2Body& body) {
  if (body.GetType() != b2_staticBody) body.SetAwake(true);
  for (b2ContactEdge* ce = body.GetContactList(); ce; ce = ce->next)
    ce->other->SetAwake(true);
}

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

PhysicsWorld2D::PhysicsWorld2D(Engine& engine, const PhysicsWorldDef& def)
    : engine_(engine), def_(def), world_(std::make_unique<b2World>(toB2(def.gravity))) {
  world_->SetContactListener(&recorder_);
  world_->SetContactFilter(&filter_);
  world_->SetDestructionListener(&relay_);
}

PhysicsWorld2D::~PhysicsWorld2D() {
  // The engine ends its scenes before its systems, so nothing should be left. Whatever is gets
  // cut loose rather than reach into a dead world later.
  for (b2Joint* j = world_->GetJointList(); j; j = j->GetNext())
    if (auto* fj = reinterpret_cast<FixedJoint2D*>(j->GetUserData().pointer)) fj->live_.value = {};
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
      if (Collider2D* c = colliderOf(f)) c->live_.value = {};
    if (auto* rb = reinterpret_cast<Rigidbody2D*>(b->GetUserData().pointer)) {
      for (Collider2D* c : rb->live_.value.colliders)
        c->live_.value = {};
      rb->live_.value = {};
    }
  }
  for (Collider2D* c : standalone_)
    c->live_.value = {};
  for (Collider2D* c : pendingColliders_)
    c->live_.value = {};
  for (FixedJoint2D* j : pendingJoints_)
    j->live_.value = {};
}

Vec2 PhysicsWorld2D::gravity() const {
  return toVec2(world_->GetGravity());
}

void PhysicsWorld2D::setGravity(const Vec2& g) {
  world_->SetGravity(toB2(g));
}

void PhysicsWorld2D::setLayerCollision(int a, int b, bool collide) {
  if (!LayerMatrix::valid(a) || !LayerMatrix::valid(b)) {
    engine_.log().warning("setLayerCollision(" + std::to_string(a) + ", " + std::to_string(b) +
                          "): layers are 0..31; ignored");
    return;
  }
  if (layers_.collides(a, b) == collide) return;
  layers_.set(a, b, collide);
  for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext()) {
    bool touched = false;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      const Collider2D* c = colliderOf(f);
      if (c && (c->layer() == a || c->layer() == b)) {
        f->Refilter();
        touched = true;
      }
    }
    if (touched) wakeTouching(*body);
  }
}

template <class T>
void PhysicsWorld2D::listRemove(std::vector<T*>& list, T& item, int& slot) {
  if (slot < 0 || slot >= static_cast<int>(list.size()) || list[static_cast<size_t>(slot)] != &item)
    return;
  // Swap-remove: these lists have no order to keep.
  T* last = list.back();
  list[static_cast<size_t>(slot)] = last;
  last->live_.value.slot = slot;
  list.pop_back();
  slot = -1;
}

// ---------------------------------------------------------------------------------------------
// Bodies

void PhysicsWorld2D::addBody(Rigidbody2D& rb) {
  Rigidbody2D::Live& l = rb.live_.value;
  Transform& t = rb.transform();
  const Pose2D pose = l.link.read(t);
  l.link.stamp = t.stamp();
  b2BodyDef d;
  d.type = toB2(rb.bodyType_);
  d.position = pose.position;
  d.angle = pose.angle;
  d.linearVelocity = toB2(rb.velocity_);
  d.angularVelocity = rb.angularVelocity_ * kDegToRad;
  d.linearDamping = rb.linearDrag_;
  d.angularDamping = rb.angularDrag_;
  d.gravityScale = rb.gravityScale_;
  d.fixedRotation = rb.freezeRotation_;
  d.bullet = rb.continuous_;
  d.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
  l.body = world_->CreateBody(&d);
  rb.applyMass();
  enableBody(rb);
  // Colliders below that stood alone or joined a body further up now belong here.
  for (Collider2D* c : rb.gameObject().getComponentsInChildren<Collider2D>())
    if (c->live_.value.world) queueCollider(*c);
}

void PhysicsWorld2D::enableBody(Rigidbody2D& rb) {
  Rigidbody2D::Live& l = rb.live_.value;
  l.body->SetEnabled(true);
  if (l.slot >= 0) return;
  l.depth = depthOf(rb.transform());
  l.slot = static_cast<int>(bodies_.size());
  bodies_.push_back(&rb);
  bodiesDirty_ = true;
}

void PhysicsWorld2D::disableBody(Rigidbody2D& rb) {
  Rigidbody2D::Live& l = rb.live_.value;
  l.body->SetEnabled(false);
  if (l.slot >= 0) {
    bodies_[static_cast<size_t>(l.slot)] = nullptr;
    l.slot = -1;
    bodiesDirty_ = true;
  }
}

void PhysicsWorld2D::destroyBody(Rigidbody2D& rb) {
  Rigidbody2D::Live& l = rb.live_.value;
  if (!l.body) return;
  if (l.slot >= 0) {
    bodies_[static_cast<size_t>(l.slot)] = nullptr;
    l.slot = -1;
    bodiesDirty_ = true;
  }
  // Colliders that outlive the body find a new home at the next step.
  std::vector<Collider2D*> orphans;
  orphans.swap(l.colliders);
  for (Collider2D* c : orphans) {
    detachCollider(*c);
    queueCollider(*c);
  }
  // Box2D says goodbye to the joints on it (see jointGone).
  world_->DestroyBody(l.body);
  l.body = nullptr;
}

void PhysicsWorld2D::bodyMoved(Rigidbody2D& rb) {
  Rigidbody2D::Live& l = rb.live_.value;
  l.depth = depthOf(rb.transform());
  if (l.slot >= 0) bodiesDirty_ = true;
}

void PhysicsWorld2D::compactBodies() {
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), nullptr), bodies_.end());
  // Parents first, so a child body writes back against its parent's new placement.
  std::stable_sort(bodies_.begin(), bodies_.end(), [](const Rigidbody2D* a, const Rigidbody2D* b) {
    return a->live_.value.depth < b->live_.value.depth;
  });
  for (size_t i = 0; i < bodies_.size(); ++i)
    bodies_[i]->live_.value.slot = static_cast<int>(i);
  bodiesDirty_ = false;
}

void PhysicsWorld2D::teleport(Rigidbody2D& rb) {
  Rigidbody2D::Live& l = rb.live_.value;
  Transform& t = rb.transform();
  const Pose2D pose = l.link.read(t);
  l.link.stamp = t.stamp();
  l.body->SetTransform(pose.position, pose.angle);
  wakeTouching(*l.body);
  for (Collider2D* c : l.colliders)
    reshape(*c, *l.body, false);
}

// ---------------------------------------------------------------------------------------------
// Colliders

void PhysicsWorld2D::queueCollider(Collider2D& c) {
  addPending(pendingColliders_, c);
}

void PhysicsWorld2D::forgetCollider(Collider2D& c) {
  detachCollider(c);
  dropPending(pendingColliders_, c);
}

void PhysicsWorld2D::detachCollider(Collider2D& c) {
  Collider2D::Live& l = c.live_.value;
  if (!l.attached) return;
  b2Body* body = l.rigidbody ? l.rigidbody->body() : l.ownBody;
  if (body) {
    wakeTouching(*body);
    for (b2Fixture* f : l.fixtures)
      body->DestroyFixture(f);
  }
  l.fixtures.clear();
  if (l.list == Collider2D::List::Standalone) listRemove(standalone_, c, l.slot);
  if (l.list == Collider2D::List::Compound) listRemove(compound_, c, l.slot);
  l.list = Collider2D::List::None;
  if (l.ownBody) {
    world_->DestroyBody(l.ownBody);
    l.ownBody = nullptr;
  }
  if (Rigidbody2D* rb = l.rigidbody) {
    std::erase(rb->live_.value.colliders, &c);
    rb->applyMass();
    l.rigidbody = nullptr;
  }
  l.attached = false;
}

void PhysicsWorld2D::buildFixtures(Collider2D& c, b2Body& body) {
  Collider2D::Live& l = c.live_.value;
  l.built = objectToBody(c.transform(), body.GetTransform());
  std::vector<Shape2D> shapes;
  std::string error;
  if (!c.makeShapes(l.built, shapes, error) && !l.reported) {
    l.reported = true;
    reportProblem(c, LogLevel::Error, error);
  }
  b2FixtureDef fd;
  fd.density = c.density_;
  fd.friction = c.friction_;
  fd.restitution = c.bounciness_;
  fd.isSensor = c.isTrigger_;
  fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  for (Shape2D& s : shapes) {
    fd.shape = &asShape(s);
    l.fixtures.push_back(body.CreateFixture(&fd));
  }
}

void PhysicsWorld2D::attachCollider(Collider2D& c, Rigidbody2D* rb) {
  Collider2D::Live& l = c.live_.value;
  Transform& t = c.transform();
  if (rb) {
    l.rigidbody = rb;
    b2Body& body = *rb->body();
    buildFixtures(c, body);
    rb->live_.value.colliders.push_back(&c);
    if (&c.gameObject() != &rb->gameObject()) {
      l.relStamp = t.stampBelow(rb->transform());
      l.list = Collider2D::List::Compound;
      l.slot = static_cast<int>(compound_.size());
      compound_.push_back(&c);
    }
    rb->applyMass();
    wakeTouching(body);
  } else {
    const Pose2D pose = l.ownLink.read(t);
    l.ownLink.stamp = t.stamp();
    b2BodyDef d;
    d.type = b2_staticBody;
    d.position = pose.position;
    d.angle = pose.angle;
    l.ownBody = world_->CreateBody(&d);
    buildFixtures(c, *l.ownBody);
    l.list = Collider2D::List::Standalone;
    l.slot = static_cast<int>(standalone_.size());
    standalone_.push_back(&c);
  }
  l.attached = true;
  l.shapeDirty = false;
}

void PhysicsWorld2D::reshape(Collider2D& c, b2Body& body, bool always) {
  Collider2D::Live& l = c.live_.value;
  const Affine2 map = objectToBody(c.transform(), body.GetTransform());
  if (!always && map.nearlyEqual(l.built, kReshapeTolerance)) return;
  std::vector<Shape2D> shapes;
  std::string error;
  if (!c.makeShapes(map, shapes, error) && !l.reported) {
    l.reported = true;
    reportProblem(c, LogLevel::Error, error);
  }
  l.built = map;
  l.shapeDirty = false;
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
    for (b2Fixture* f : l.fixtures)
      body.DestroyFixture(f);
    l.fixtures.clear();
    b2FixtureDef fd;
    fd.density = c.density_;
    fd.friction = c.friction_;
    fd.restitution = c.bounciness_;
    fd.isSensor = c.isTrigger_;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    for (Shape2D& s : shapes) {
      fd.shape = &asShape(s);
      l.fixtures.push_back(body.CreateFixture(&fd));
    }
  }
  if (l.rigidbody) l.rigidbody->applyMass();
}

void PhysicsWorld2D::refilter(Collider2D& c) {
  Collider2D::Live& l = c.live_.value;
  for (b2Fixture* f : l.fixtures)
    f->Refilter();
  b2Body* body = l.rigidbody ? l.rigidbody->body() : l.ownBody;
  if (body && !l.fixtures.empty()) wakeTouching(*body);
}

void PhysicsWorld2D::settleColliders() {
  if (pendingColliders_.empty()) return;
  std::vector<Collider2D*> batch;
  batch.swap(pendingColliders_);
  for (Collider2D* c : batch) {
    Collider2D::Live& l = c->live_.value;
    l.pending = false;
    if (!l.world || !c->isActiveAndEnabled()) continue;
    // The nearest body up the hierarchy that exists; a disabled one still counts.
    Rigidbody2D* target = nullptr;
    for (const Transform* t = &c->transform(); t && !target; t = t->parent()) {
      Rigidbody2D* rb = t->gameObject().getComponent<Rigidbody2D>();
      if (rb && rb->body()) target = rb;
    }
    if (l.attached && target == l.rigidbody) {
      // Same body, new settings: reshape in place so touching contacts carry on.
      if (l.shapeDirty) reshape(*c, target ? *target->body() : *l.ownBody, true);
      continue;
    }
    detachCollider(*c);
    attachCollider(*c, target);
  }
}

void PhysicsWorld2D::fixtureGone(b2Fixture& fixture) {
  Collider2D* c = colliderOf(&fixture);
  if (!c) return;
  std::erase(c->live_.value.fixtures, &fixture);
}

// ---------------------------------------------------------------------------------------------
// Joints

void PhysicsWorld2D::queueJoint(FixedJoint2D& j) {
  addPending(pendingJoints_, j);
}

void PhysicsWorld2D::destroyJoint(FixedJoint2D& j) {
  FixedJoint2D::Live& l = j.live_.value;
  if (!l.joint) return;
  world_->DestroyJoint(l.joint);  // wakes both bodies
  l.joint = nullptr;
}

void PhysicsWorld2D::forgetJoint(FixedJoint2D& j) {
  destroyJoint(j);
  dropPending(pendingJoints_, j);
}

void PhysicsWorld2D::jointGone(b2Joint& joint) {
  if (auto* j = reinterpret_cast<FixedJoint2D*>(joint.GetUserData().pointer))
    j->live_.value.joint = nullptr;
}

void PhysicsWorld2D::settleJoints() {
  if (pendingJoints_.empty()) return;
  std::vector<FixedJoint2D*> batch;
  batch.swap(pendingJoints_);
  for (FixedJoint2D* j : batch) {
    FixedJoint2D::Live& l = j->live_.value;
    l.pending = false;
    if (!l.world || l.joint || !j->isActiveAndEnabled()) continue;
    auto report = [&](const std::string& what) {
      if (l.reported) return;
      l.reported = true;
      reportProblem(*j, LogLevel::Error, what);
    };
    Rigidbody2D* own = j->gameObject().getComponent<Rigidbody2D>();
    Rigidbody2D* other = j->connectedBody_.get();
    if (!own) {
      report("needs a Rigidbody2D on the same object");
      continue;
    }
    if (!other) continue;  // holds nothing until connected
    if (other == own) {
      report("is connected to its own body");
      continue;
    }
    if (!own->body() || !other->body()) {
      queueJoint(*j);  // a body not enabled yet; try again next time
      continue;
    }
    b2Body* a = own->body();
    b2Body* b = other->body();
    b2WeldJointDef d;
    d.Initialize(a, b, 0.5f * (a->GetWorldCenter() + b->GetWorldCenter()));
    d.collideConnected = j->enableCollision_;
    d.userData.pointer = reinterpret_cast<uintptr_t>(j);
    l.joint = world_->CreateJoint(&d);
  }
}

// ---------------------------------------------------------------------------------------------
// Stepping

void PhysicsWorld2D::syncTransforms() {
  if (bodiesDirty_) compactBodies();
  for (Rigidbody2D* rb : bodies_)
    if (rb->transform().stamp() != rb->live_.value.link.stamp) teleport(*rb);
  for (Collider2D* c : standalone_) {
    Collider2D::Live& l = c->live_.value;
    Transform& t = c->transform();
    if (t.stamp() == l.ownLink.stamp) continue;
    const Pose2D pose = l.ownLink.read(t);
    l.ownLink.stamp = t.stamp();
    l.ownBody->SetTransform(pose.position, pose.angle);
    wakeTouching(*l.ownBody);
    reshape(*c, *l.ownBody, false);
  }
  for (Collider2D* c : compound_) {
    Collider2D::Live& l = c->live_.value;
    const uint64_t rel = c->transform().stampBelow(l.rigidbody->transform());
    if (rel == l.relStamp) continue;
    l.relStamp = rel;
    reshape(*c, *l.rigidbody->body(), false);
  }
  settleColliders();
  settleJoints();
}

void PhysicsWorld2D::writeBack() {
  for (Rigidbody2D* rb : bodies_) {
    const b2Body* b = rb->live_.value.body;
    if (b->GetType() == b2_staticBody || !b->IsAwake()) continue;
    PoseLink& link = rb->live_.value.link;
    Transform& t = rb->transform();
    const Pose2D pose{b->GetPosition(), b->GetAngle()};
    if (pose.position == link.last.position && pose.angle == link.last.angle) {
      // Unmoved, unless a parent body's write-back just carried the transform along.
      if (rb->live_.value.depth == 0 || t.stamp() == link.stamp) continue;
    }
    link.write(t, pose);
    link.stamp = t.stamp();
  }
}

void PhysicsWorld2D::fixedStep() {
  syncTransforms();
  world_->Step(engine_.time().fixedDeltaTime(), def_.velocityIterations, def_.positionIterations);
  writeBack();
  dispatchContacts();
}

// ---------------------------------------------------------------------------------------------
// Contact reports

namespace {

struct Side {
  Ref<Collider2D> collider;
  b2Vec2 velocity;
};

template <class Fn>
void callComponents(const Ref<Collider2D>& self, GameObject& go, Fn&& fn) {
  if (go.isBeingDestroyed() || !go.activeInHierarchy()) return;
  for (Component* c : go.getComponents<Component>()) {
    // A handler may have destroyed the object (or, loading a scene at once, everything).
    if (!self || go.isBeingDestroyed()) return;
    if (c->isActiveAndEnabled() && !c->isBeingDestroyed()) fn(*c);
  }
}

// Every component on the collider's object, and on its body's object when that is another.
template <class Fn>
void callReceivers(const Ref<Collider2D>& self, Rigidbody2D* body, Fn&& fn) {
  if (!self) return;
  GameObject& go = self->gameObject();
  callComponents(self, go, fn);
  if (self && body && &body->gameObject() != &go) callComponents(self, body->gameObject(), fn);
}

}  // namespace

void PhysicsWorld2D::dispatchContacts() {
  if (recorder_.begins.empty()) return;
  dispatching_.swap(recorder_.begins);
  recorder_.begins.clear();

  // Resolve colliders before any handler runs: handlers may switch fixtures off.
  struct Item {
    Side a, b;
    const ContactBegin* begin;
    bool trigger;
  };
  std::vector<Item> items;
  items.reserve(dispatching_.size());
  std::vector<std::pair<Collider2D*, Collider2D*>> multiPairs;
  for (const ContactBegin& cb : dispatching_) {
    Collider2D* ca = colliderOf(cb.fixtureA);
    Collider2D* cc = colliderOf(cb.fixtureB);
    if (!ca || !cc) continue;
    // A collider of several fixtures can begin touching another through more than one of
    // them in a step; report the pair once.
    if (ca->fixtures().size() > 1 || cc->fixtures().size() > 1) {
      const std::pair<Collider2D*, Collider2D*> key = std::minmax(ca, cc);
      if (std::find(multiPairs.begin(), multiPairs.end(), key) != multiPairs.end()) continue;
      multiPairs.push_back(key);
    }
    items.push_back(Item{{Ref<Collider2D>(ca), cb.velocityA},
                         {Ref<Collider2D>(cc), cb.velocityB},
                         &cb,
                         ca->isTrigger() || cc->isTrigger()});
  }

  for (const Item& it : items) {
    if (it.trigger) {
      auto deliver = [](const Side& self, const Side& other) {
        if (!self.collider || !other.collider) return;
        Collider2D& o = *other.collider;
        callReceivers(self.collider, self.collider->live_.value.rigidbody,
                      [&](Component& c) { ComponentCalls::triggerEnter(c, o); });
      };
      deliver(it.a, it.b);
      deliver(it.b, it.a);
      continue;
    }
    // Box2D's normal points from A to B; each side gets it pointing at itself.
    auto deliver = [&](const Side& self, const Side& other, float normalSign) {
      if (!self.collider || !other.collider) return;
      Collision2D col;
      col.collider = other.collider.get();
      col.otherCollider = self.collider.get();
      col.rigidbody = col.collider->live_.value.rigidbody;
      col.otherRigidbody = col.otherCollider->live_.value.rigidbody;
      col.relativeVelocity = toVec2(other.velocity - self.velocity);
      col.contactCount = it.begin->pointCount;
      for (int i = 0; i < col.contactCount; ++i) {
        ContactPoint2D& p = col.contacts[static_cast<size_t>(i)];
        p.point = toVec2(it.begin->manifold.points[i]);
        p.normal = toVec2(normalSign * it.begin->manifold.normal);
        p.separation = it.begin->manifold.separations[i];
      }
      callReceivers(self.collider, col.otherRigidbody,
                    [&](Component& c) { ComponentCalls::collisionEnter(c, col); });
    };
    deliver(it.a, it.b, -1.0f);
    deliver(it.b, it.a, 1.0f);
  }
  dispatching_.clear();
}

// ---------------------------------------------------------------------------------------------
// Queries

Collider2D* PhysicsWorld2D::overlapPoint(const Vec2& point, uint32_t layerMask) {
  syncTransforms();
  struct Query final : b2QueryCallback {
    b2Vec2 p;
    uint32_t mask;
    Collider2D* found = nullptr;
    bool ReportFixture(b2Fixture* f) override {
      Collider2D* c = colliderOf(f);
      if (c && onMask(mask, c->layer()) && f->TestPoint(p)) {
        found = c;
        return false;
      }
      return true;
    }
  } q;
  q.p = toB2(point);
  q.mask = layerMask;
  const b2Vec2 e(b2_linearSlop, b2_linearSlop);
  world_->QueryAABB(&q, b2AABB{q.p - e, q.p + e});
  return q.found;
}

RaycastHit2D PhysicsWorld2D::raycast(const Vec2& origin, const Vec2& direction, float distance,
                                     uint32_t layerMask) {
  if (!(distance >= 0)) {
    engine_.log().warning("raycast: distance must be zero or more, got " + formatNumber(distance) +
                          "; nothing hit");
    return {};
  }
  const float len = glm::length(direction);
  if (!(len > 1e-6f)) {
    RaycastHit2D hit;
    hit.collider = overlapPoint(origin, layerMask);
    hit.point = origin;
    return hit;
  }
  const Vec2 dir = direction / len;
  if (Collider2D* inside = overlapPoint(origin, layerMask))
    return RaycastHit2D{inside, origin, -dir, 0.0f};
  const float reach = std::min(distance, kMaxRayLength);
  if (reach <= 0) return {};

  struct Cast final : b2RayCastCallback {
    uint32_t mask;
    RaycastHit2D hit;
    float fraction = 1;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                        float frac) override {
      Collider2D* c = colliderOf(f);
      if (!c || !onMask(mask, c->layer())) return -1;
      hit.collider = c;
      hit.point = toVec2(point);
      hit.normal = toVec2(normal);
      fraction = frac;
      return frac;  // keep looking for a nearer one
    }
  } cast;
  cast.mask = layerMask;
  world_->RayCast(&cast, toB2(origin), toB2(origin + dir * reach));
  if (cast.hit) cast.hit.distance = cast.fraction * reach;
  return cast.hit;
}

}  // namespace ink
