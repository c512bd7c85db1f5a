/*
 * Keeps a Box2D world in line with the scene's components. Most changes to colliders, joints and
 * groups are only queued or flagged when they happen; syncTransforms settles them in a fixed order
 * before a step, a point query or a raycast. fixedStep then steps the world, writes poses back and
 * sends out contacts. The lists here and the live_ record on each component describe the same
 * state from two sides, so slots, flags and pointers must change together.
 */
#include "engine/physics/physics_world2d.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_weld_joint.h>
#include <box2d/b2_world.h>

#include "engine/core/engine.h"
#include "engine/physics/b2_convert.h"
#include "engine/physics/box2d_links.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/diagnostics.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/pose_sync.h"
#include "engine/physics/rigid_group.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/physics/world_queries.h"

namespace ink {
namespace {

// Rays longer than this are cut to it (Box2D wants a finite segment).
constexpr float kMaxRayLength = 1e5f;

}  // namespace

// Box2D takes a body's joints and fixtures with it; their components must let go of them.
class PhysicsWorld2D::Relay final : public b2DestructionListener {
 public:
  explicit Relay(PhysicsWorld2D& world) : world_(world) {}
  void SayGoodbye(b2Joint* joint) override {
    // The world takes its joints off bodies before they go; this is the safety net.
    if (FixedJoint2D* j = fixedJointOf(*joint)) {
      // Only the Box2D pointer goes. The weld still holds and stays listed, so bindWeld would make
      // a new joint for it.
      j->live_.value.joint = nullptr;
      world_.groupsChanged();
    }
  }
  void SayGoodbye(b2Fixture* fixture) override {
    // When destroyBody runs, the fixture lists were already cleared by detachCollider and this
    // finds nothing to erase.
    if (Collider2D* c = colliderOf(*fixture)) std::erase(c->live_.value.fixtures, fixture);
  }

 private:
  PhysicsWorld2D& world_;
};

// Box2D keeps plain pointers to the listeners and the filter. They are declared before world_ in
// the class, so they are destroyed after it and outlive every use.
PhysicsWorld2D::PhysicsWorld2D(Engine& engine, const PhysicsWorldDef& def)
    : engine_(engine),
      def_(def),
      relay_(std::make_unique<Relay>(*this)),
      world_(std::make_unique<b2World>(toB2(def.gravity))),
      poses_(std::make_unique<PoseSync>()) {
  world_->SetContactListener(&contacts_);
  world_->SetContactFilter(&filter_);
  world_->SetDestructionListener(relay_.get());
}

PhysicsWorld2D::~PhysicsWorld2D() {
  // The engine ends its scenes before its systems, so nothing should be left. Whatever is gets
  // cut loose rather than reach into a dead world later.
  for (b2Joint* j = world_->GetJointList(); j; j = j->GetNext())
    if (FixedJoint2D* fj = fixedJointOf(*j)) fj->live_.value = {};
  // A merged weld has no Box2D joint, so the walk over the joint list above misses it.
  for (FixedJoint2D* j : welds_)
    j->live_.value = {};
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
      if (Collider2D* c = colliderOf(*f)) c->live_.value = {};
    if (Rigidbody2D* rb = rigidbodyOf(*b)) {
      // Goes through the body's own list as well, because a collider without fixtures, or with its
      // fixtures on a group's body, is not found on this one.
      for (Collider2D* c : rb->live_.value.colliders)
        c->live_.value = {};
      rb->live_.value = {};
    }
  }
  for (Collider2D* c : poses_->standalone())
    c->live_.value = {};
  for (Collider2D* c : pendingColliders_)
    c->live_.value = {};
  for (FixedJoint2D* j : pendingJoints_)
    j->live_.value = {};
}

Vec2 PhysicsWorld2D::gravity() const {
  return toVec2(world_->GetGravity());
}

void PhysicsWorld2D::setGravity(const Vec2& metresPerSecondSquared) {
  world_->SetGravity(toB2(metresPerSecondSquared));
}

void PhysicsWorld2D::setLayerCollision(int a, int b, bool collide) {
  if (!LayerMatrix::valid(a) || !LayerMatrix::valid(b)) {
    engine_.log().warning("setLayerCollision(" + std::to_string(a) + ", " + std::to_string(b) +
                          "): layers are 0..31; ignored");
    return;
  }
  // An unchanged setting ends here, so repeating a call neither refilters nor wakes anything.
  if (layers_.collides(a, b) == collide) return;
  layers_.set(a, b, collide);
  for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext()) {
    bool touched = false;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      const Collider2D* c = colliderOf(*f);
      if (c && (c->layer() == a || c->layer() == b)) {
        // Box2D decides on a pair when its contact is made. Without this, pairs already in contact
        // would keep the old answer, and newly allowed ones that already overlap would not be
        // looked for.
        f->Refilter();
        touched = true;
      }
    }
    if (touched) wakeTouching(*body);
  }
}

template <class T>
void PhysicsWorld2D::addPending(std::vector<T*>& list, T& item) {
  auto& live = item.live_.value;
  if (live.pending) return;
  live.pending = true;
  list.push_back(&item);
}

// The flag is tested first, so an item that is not waiting costs no search. The erase keeps the
// order of the others.
template <class T>
void PhysicsWorld2D::dropPending(std::vector<T*>& list, T& item) {
  auto& live = item.live_.value;
  if (!live.pending) return;
  std::erase(list, &item);
  live.pending = false;
}

// ---------------------------------------------------------------------------------------------
// Bodies

void PhysicsWorld2D::addBody(Rigidbody2D& rb) {
  Rigidbody2D::Live& l = rb.live_.value;
  Transform& t = rb.transform();
  const Pose2D pose = l.link.read(t);
  // Saved together with the read. With an older stamp the next pull would take the new body for
  // one moved by hand and teleport it.
  l.link.stamp = t.stamp();
  const b2BodyDef d = rb.bodyDef(pose);
  l.body = world_->CreateBody(&d);
  rb.resetMassData();
  enableBody(rb);
  groupsChanged();
  // Colliders below that stood alone or joined a body further up now belong here.
  for (Collider2D* c : rb.gameObject().getComponentsInChildren<Collider2D>())
    if (c->live_.value.world) queueCollider(*c);
}

void PhysicsWorld2D::enableBody(Rigidbody2D& rb) {
  // A member's own body stays off; the group moves for it until it leaves.
  if (!rb.live_.value.group) rb.live_.value.body->SetEnabled(true);
  poses_->add(rb);
  groupsChanged();
}

// The body and its colliders stay, but it leaves the pose list. Its link stamp is kept, so a
// transform moved meanwhile differs from it after enableBody and the next pull brings the body
// there.
void PhysicsWorld2D::disableBody(Rigidbody2D& rb) {
  rb.live_.value.body->SetEnabled(false);
  poses_->remove(rb);
  groupsChanged();
}

// The order matters: welds let go first, then the group, then the colliders, and the Box2D body
// goes last, while nothing here points into it any more.
void PhysicsWorld2D::destroyBody(Rigidbody2D& rb) {
  Rigidbody2D::Live& l = rb.live_.value;
  if (!l.body) return;
  // Welds to it stop holding now; Box2D would only take those on its own body along.
  for (size_t i = welds_.size(); i-- > 0;) {
    // Walks backwards because destroyJoint moves the last weld into the freed slot. Removing index
    // 1 of 4 puts the former index 3 there, which has already been checked.
    const FixedJoint2D::Live& w = welds_[i]->live_.value;
    if (w.a == &rb || w.b == &rb) destroyJoint(*welds_[i]);
  }
  if (l.group) leaveGroup(rb, true);
  groupsChanged();
  poses_->remove(rb);
  // Must happen while the body still exists and has its contacts, or bodies sleeping against it
  // could stay where they are with nothing under them.
  wakeTouching(*l.body);
  // Colliders that outlive the body find a new home at the next sync.
  std::vector<Collider2D*> orphans;
  // detachCollider erases from the body's list, so the loop walks a copy that cannot change under
  // it.
  orphans.swap(l.colliders);
  for (Collider2D* c : orphans) {
    detachCollider(*c, true);
    if (!isDoomed(*c)) queueCollider(*c);
  }
  // Box2D takes the fixtures and joints on it along (see Relay).
  world_->DestroyBody(l.body);
  l.body = nullptr;
}

void PhysicsWorld2D::bodyMoved(Rigidbody2D& rb) {
  poses_->reparented(rb);
}

// ---------------------------------------------------------------------------------------------
// Colliders

void PhysicsWorld2D::queueCollider(Collider2D& c) {
  addPending(pendingColliders_, c);
}

// Both calls do nothing when there is nothing to undo, so this suits a collider that is attached,
// waiting, both or neither.
void PhysicsWorld2D::forgetCollider(Collider2D& c) {
  detachCollider(c);
  dropPending(pendingColliders_, c);
}

void PhysicsWorld2D::detachCollider(Collider2D& c, bool bodyGoing) {
  Collider2D::Live& l = c.live_.value;
  if (!l.attached) return;
  if (bodyGoing) {
    // Only the pointers are dropped; Box2D frees the fixtures with the body.
    l.fixtures.clear();
  } else if (b2Body* body = c.box2dBody()) {
    wakeTouching(*body);
    c.destroyFixtures(*body);
  }
  poses_->remove(c);
  // Comes after the fixtures are gone and the pose list has let go, since both still need the
  // collider's links to its body.
  if (l.ownBody) {
    world_->DestroyBody(l.ownBody);
    l.ownBody = nullptr;
  }
  if (Rigidbody2D* rb = l.rigidbody) {
    std::erase(rb->live_.value.colliders, &c);
    // The mass must no longer count the lost fixtures. For a body about to be destroyed that would
    // be wasted work.
    if (!bodyGoing) rb->resetMassData();
    l.rigidbody = nullptr;
  }
  l.attached = false;
}

void PhysicsWorld2D::attachCollider(Collider2D& c, Rigidbody2D* rb) {
  Collider2D::Live& l = c.live_.value;
  if (rb) {
    l.rigidbody = rb;
    // For a member of a rigid group this is the group's body, so the fixtures land where the
    // simulation happens.
    b2Body& body = *rb->simBody();
    c.buildFixtures(body);
    rb->live_.value.colliders.push_back(&c);
    // A collider on the body's own object moves with it. One on a child object can be moved
    // relative to the body, so its transform has to be watched.
    if (&c.gameObject() != &rb->gameObject()) poses_->addCompound(c);
    // Needs the new fixtures and the list entry to be in place already.
    rb->resetMassData();
    wakeTouching(body);
  } else {
    Transform& t = c.transform();
    const Pose2D pose = l.ownLink.read(t);
    l.ownLink.stamp = t.stamp();
    b2BodyDef d;
    d.type = b2_staticBody;
    d.position = pose.position;
    d.angle = pose.angle;
    l.ownBody = world_->CreateBody(&d);
    c.buildFixtures(*l.ownBody);
    poses_->addStandalone(c);
  }
  // Set whether or not any fixtures came out of the settings, so a later detach still clears the
  // lists and links.
  l.attached = true;
  l.shapeDirty = false;
}

void PhysicsWorld2D::refilter(Collider2D& c) {
  Collider2D::Live& l = c.live_.value;
  for (b2Fixture* f : l.fixtures)
    f->Refilter();
  b2Body* body = c.box2dBody();
  if (body && !l.fixtures.empty()) wakeTouching(*body);
}

void PhysicsWorld2D::settleColliders() {
  if (pendingColliders_.empty()) return;
  std::vector<Collider2D*> batch;
  // Colliders queued while the batch is worked through land in the emptied list and wait for the
  // next sync.
  batch.swap(pendingColliders_);
  for (Collider2D* c : batch) {
    Collider2D::Live& l = c->live_.value;
    l.pending = false;
    // A skipped collider is not queued again by this loop; something must call queueCollider for
    // it to get another chance.
    if (!l.world || isDoomed(*c) || !c->isActiveAndEnabled()) continue;
    // The nearest body up the hierarchy that exists; a disabled one still counts.
    Rigidbody2D* target = nullptr;
    for (const Transform* t = &c->transform(); t && !target; t = t->parent()) {
      Rigidbody2D* rb = t->gameObject().getComponent<Rigidbody2D>();
      // Objects whose Rigidbody2D has no Box2D body yet are passed over. With such an object
      // between the collider and a parent that has a body, the collider joins the parent; addBody
      // queues it again once the nearer body is made.
      if (rb && rb->body()) target = rb;
    }
    // Null equals null here too, so a standalone collider that still has no body above it keeps
    // its own static one.
    if (l.attached && target == l.rigidbody) {
      // Same body, new settings: reshape in place so touching contacts carry on.
      if (l.shapeDirty) c->reshape(*c->box2dBody(), true);
      continue;
    }
    detachCollider(*c);
    attachCollider(*c, target);
  }
}

// ---------------------------------------------------------------------------------------------
// Joints

void PhysicsWorld2D::queueJoint(FixedJoint2D& j) {
  addPending(pendingJoints_, j);
}

void PhysicsWorld2D::destroyJoint(FixedJoint2D& j) {
  FixedJoint2D::Live& l = j.live_.value;
  if (!l.holds) return;
  unbindWeld(j);
  groupsChanged();
  // Swap-remove: the list has no order to keep.
  FixedJoint2D* last = welds_.back();
  // With 4 welds and slot 1 going, the weld at 3 moves to 1 and is told so. When this weld is
  // itself the last, it is written over itself and then popped.
  welds_[static_cast<size_t>(l.slot)] = last;
  last->live_.value.slot = l.slot;
  welds_.pop_back();
  // Cleared only after the swap, which may just have written this weld's own slot.
  l.slot = -1;
  l.holds = false;
  l.a = l.b = nullptr;
}

// Leaves the ends, the anchors and the holding state alone, so bindWeld can put the same weld on
// other bodies without measuring again.
void PhysicsWorld2D::unbindWeld(FixedJoint2D& j) {
  FixedJoint2D::Live& l = j.live_.value;
  if (l.joint) world_->DestroyJoint(l.joint);  // wakes both bodies
  l.joint = nullptr;
  l.merged = false;
}

void PhysicsWorld2D::unbindWeldsOf(const Rigidbody2D& rb) {
  for (FixedJoint2D* j : welds_) {
    const FixedJoint2D::Live& l = j->live_.value;
    if (l.a == &rb || l.b == &rb) unbindWeld(*j);
  }
}

void PhysicsWorld2D::makeWeld(FixedJoint2D& j, Rigidbody2D& a, Rigidbody2D& b) {
  FixedJoint2D::Live& l = j.live_.value;
  const Pose2D pa = a.simPose(), pb = b.simPose();
  const b2Transform xa(pa.position, b2Rot(pa.angle)), xb(pb.position, b2Rot(pb.angle));
  // The anchor lies halfway between the two centres of mass and is stored in each body's own
  // frame. With a at (0, 0), b at (4, 0) turned 90 degrees and both centres at their origins, it
  // is (2, 0), which gives anchorA (2, 0), anchorB (0, 2) and a reference angle of pi/2.
  const b2Vec2 anchor = 0.5f * (a.simCenter() + b.simCenter());
  l.a = &a;
  l.b = &b;
  l.anchorA = b2MulT(xa, anchor);
  l.anchorB = b2MulT(xb, anchor);
  l.referenceAngle = pb.angle - pa.angle;
  l.holds = true;
  l.slot = static_cast<int>(welds_.size());
  welds_.push_back(&j);
  if (j.rigid_) {
    groupsChanged();  // the regrouping binds it, merged or not
  } else {
    bindWeld(j);
  }
}

void PhysicsWorld2D::bindWeld(FixedJoint2D& j) {
  FixedJoint2D::Live& l = j.live_.value;
  // Already bound, as a joint or as part of one body, so calling this again is harmless.
  if (l.joint || l.merged) return;
  b2Body* sa = l.a->simBody();
  b2Body* sb = l.b->simBody();
  // Both ends are simulated by one body, which holds them together by itself; Box2D does not allow
  // a joint from a body to itself.
  if (sa == sb) {
    l.merged = true;
    return;
  }
  // The weld's frame, carried onto the group bodies where its ends are members.
  const auto onSim = [](const Rigidbody2D& rb, const b2Vec2& p) {
    const Rigidbody2D::Live& r = rb.live_.value;
    return r.group ? b2Mul(r.inGroup, p) : p;
  };
  const auto angleOnSim = [](const Rigidbody2D& rb) {
    const Rigidbody2D::Live& r = rb.live_.value;
    return r.group ? r.inGroupAngle : 0.0f;
  };
  b2WeldJointDef d;
  d.bodyA = sa;
  d.bodyB = sb;
  d.localAnchorA = onSim(*l.a, l.anchorA);
  d.localAnchorB = onSim(*l.b, l.anchorB);
  d.referenceAngle = l.referenceAngle + angleOnSim(*l.b) - angleOnSim(*l.a);
  d.collideConnected = j.enableCollision_;
  d.userData.pointer = userData(j);
  l.joint = world_->CreateJoint(&d);
}

void PhysicsWorld2D::forgetJoint(FixedJoint2D& j) {
  destroyJoint(j);
  dropPending(pendingJoints_, j);
}

void PhysicsWorld2D::settleJoints() {
  if (pendingJoints_.empty()) return;
  std::vector<FixedJoint2D*> batch;
  // Needed for more than speed: queueJoint below adds to the pending list, and the swap puts such
  // a joint off to the next sync instead of into this loop.
  batch.swap(pendingJoints_);
  for (FixedJoint2D* j : batch) {
    FixedJoint2D::Live& l = j->live_.value;
    l.pending = false;
    if (!l.world || l.holds || isDoomed(*j) || !j->isActiveAndEnabled()) continue;
    auto report = [&](const std::string& what) {
      // One message per joint, however often it is queued again, until the flag is reset.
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
    if (!other || isDoomed(*other)) continue;  // holds nothing until connected
    if (other == own) {
      report("is connected to its own body");
      continue;
    }
    if (!own->body() || !other->body()) {
      queueJoint(*j);  // a body not enabled yet; try again next time
      continue;
    }
    makeWeld(*j, *own, *other);
  }
}

// ---------------------------------------------------------------------------------------------
// Stepping

void PhysicsWorld2D::dropDoomed() {
  for (size_t i = welds_.size(); i-- > 0;)
    if (isDoomed(*welds_[i])) destroyJoint(*welds_[i]);
  // Doomed components are collected first and removed afterwards, because removing them changes
  // the very lists walked here.
  doomedBodies_.clear();
  doomedColliders_.clear();
  for (Rigidbody2D* rb : poses_->bodies()) {
    if (!rb) continue;
    if (isDoomed(*rb)) {
      doomedBodies_.push_back(rb);
      // The colliders of a doomed body are left to destroyBody, which detaches them and queues
      // those that live on.
      continue;
    }
    for (Collider2D* c : rb->live_.value.colliders)
      if (isDoomed(*c)) doomedColliders_.push_back(c);
  }
  for (Collider2D* c : poses_->standalone())
    if (isDoomed(*c)) doomedColliders_.push_back(c);
  for (Collider2D* c : doomedColliders_)
    forgetCollider(*c);
  for (Rigidbody2D* rb : doomedBodies_)
    destroyBody(*rb);
}

void PhysicsWorld2D::syncTransforms() {
  dropDoomed();
  // Parts first: a member moved by hand as its weld goes moves alone.
  regroup();
  poses_->pull();
  // Colliders come before joints because makeWeld reads centres of mass, which the fixtures
  // decide. The last regroup then takes in welds made just now.
  settleColliders();
  settleJoints();
  regroup();
}

void PhysicsWorld2D::fixedStep() {
  syncTransforms();
  world_->Step(engine_.time().fixedDeltaTime(), def_.velocityIterations, def_.positionIterations);
  // Poses go out before contacts, so contact handlers find transforms where the step left them.
  poses_->push();
  contacts_.dispatch();
}

// ---------------------------------------------------------------------------------------------
// Queries

Collider2D* PhysicsWorld2D::overlapPoint(const Vec2& point, uint32_t layerMask) {
  syncTransforms();
  return queryPoint(*world_, point, layerMask);
}

std::vector<const Rigidbody2D*> PhysicsWorld2D::nonFiniteBodies() const {
  std::vector<const Rigidbody2D*> out;
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
    const b2Vec2 p = b->GetPosition();
    if (std::isfinite(p.x) && std::isfinite(p.y)) continue;
    const Rigidbody2D* rb = rigidbodyOf(*b);
    if (rb && rb->live_.value.group) continue;  // switched off; its group speaks for it
    const auto g = std::find_if(groups_.begin(), groups_.end(),
                                [b](const std::unique_ptr<RigidGroup>& x) { return x->body == b; });
    if (!rb && g != groups_.end()) {
      // The group's body belongs to no single Rigidbody2D, so all its members are named in its
      // place.
      out.insert(out.end(), (*g)->members.begin(), (*g)->members.end());
    } else {
      out.push_back(rb);
    }
  }
  return out;
}

RaycastHit2D PhysicsWorld2D::raycast(const Vec2& origin, const Vec2& direction, float distance,
                                     uint32_t layerMask) {
  // Written as a negation so that NaN is turned away along with negative distances.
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
  // Also syncs the world, so castRay can go straight to Box2D. The normal points back along the
  // ray because there is no surface crossing to take it from.
  if (Collider2D* inside = overlapPoint(origin, layerMask))
    return RaycastHit2D{inside, origin, -dir, 0.0f};
  // The default infinite distance becomes 100000 metres here. A distance of 0 has had its answer
  // from the point test above.
  const float reach = std::min(distance, kMaxRayLength);
  if (reach <= 0) return {};
  return castRay(*world_, origin, dir, reach, layerMask);
}

}  // namespace ink
