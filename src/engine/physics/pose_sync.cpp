/*
 * Carries poses both ways between transforms and Box2D bodies. Before a step, pull finds what was
 * moved by comparing transform stamps with those saved at the last exchange; after it, push writes
 * back the bodies that moved. Each exchange must save the new stamp, or the next pull would
 * mistake the simulation's own write for a move by hand. Bodies are listed parents first and
 * tidied lazily, while colliders sit in two unordered lists.
 */
#include "engine/physics/pose_sync.h"

#include <algorithm>

#include <box2d/b2_body.h>

#include "engine/core/game_object.h"
#include "engine/physics/box2d_links.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"

namespace ink {
namespace {

int depthOf(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent())
    ++d;
  return d;
}

}  // namespace

void PhysicsWorld2D::PoseSync::add(Rigidbody2D& rb) {
  Rigidbody2D::Live& l = rb.live_.value;
  if (l.slot >= 0) return;
  l.depth = depthOf(rb.transform());
  l.slot = static_cast<int>(bodies_.size());
  bodies_.push_back(&rb);
  dirty_ = true;
}

void PhysicsWorld2D::PoseSync::remove(Rigidbody2D& rb) {
  Rigidbody2D::Live& l = rb.live_.value;
  if (l.slot < 0) return;
  // A hole, not an erase: the sweep for destroyed bodies may be walking the list.
  bodies_[static_cast<size_t>(l.slot)] = nullptr;
  l.slot = -1;
  dirty_ = true;
}

void PhysicsWorld2D::PoseSync::reparented(Rigidbody2D& rb) {
  Rigidbody2D::Live& l = rb.live_.value;
  l.depth = depthOf(rb.transform());
  if (l.slot >= 0) dirty_ = true;
}

void PhysicsWorld2D::PoseSync::compact() {
  // Holes must go before the sort, whose comparison follows every pointer. Slots are numbered
  // again afterwards because both steps move entries.
  std::erase(bodies_, nullptr);
  // Parents first, so a child body writes back against its parent's new placement.
  std::stable_sort(bodies_.begin(), bodies_.end(), [](const Rigidbody2D* a, const Rigidbody2D* b) {
    return a->live_.value.depth < b->live_.value.depth;
  });
  for (size_t i = 0; i < bodies_.size(); ++i)
    bodies_[i]->live_.value.slot = static_cast<int>(i);
  dirty_ = false;
}

template <class T>
void PhysicsWorld2D::PoseSync::listRemove(std::vector<T*>& list, T& item, int& slot) {
  // A slot that does not lead back to this item is ignored, so a stale index cannot remove another
  // item's entry.
  if (slot < 0 || slot >= static_cast<int>(list.size()) || list[static_cast<size_t>(slot)] != &item)
    return;
  // Swap-remove: these lists have no order to keep.
  T* last = list.back();
  list[static_cast<size_t>(slot)] = last;
  last->live_.value.slot = slot;
  list.pop_back();
  slot = -1;
}

void PhysicsWorld2D::PoseSync::addStandalone(Collider2D& c) {
  Collider2D::Live& l = c.live_.value;
  l.list = Collider2D::List::Standalone;
  l.slot = static_cast<int>(standalone_.size());
  standalone_.push_back(&c);
}

void PhysicsWorld2D::PoseSync::addCompound(Collider2D& c) {
  Collider2D::Live& l = c.live_.value;
  // The starting value for pull, which reshapes the collider only once this has changed.
  l.relStamp = c.transform().stampBelow(l.rigidbody->transform());
  l.list = Collider2D::List::Compound;
  l.slot = static_cast<int>(compound_.size());
  compound_.push_back(&c);
}

void PhysicsWorld2D::PoseSync::remove(Collider2D& c) {
  Collider2D::Live& l = c.live_.value;
  if (l.list == Collider2D::List::Standalone) listRemove(standalone_, c, l.slot);
  if (l.list == Collider2D::List::Compound) listRemove(compound_, c, l.slot);
  l.list = Collider2D::List::None;
}

void PhysicsWorld2D::PoseSync::teleport(Rigidbody2D& rb) {
  Rigidbody2D::Live& l = rb.live_.value;
  Transform& t = rb.transform();
  const Pose2D pose = l.link.read(t);
  l.link.stamp = t.stamp();
  b2Body& body = *rb.simBody();
  if (l.group) {
    // A member put somewhere takes its group along, the others keeping their places on it.
    const b2Transform want(pose.position, b2Rot(pose.angle));
    // The group's origin as seen from the member. For a member at (2, 0) on the group, unturned,
    // this is (-2, 0); putting the member at (5, 1) sends the group to (3, 1).
    const b2Transform back = b2MulT(l.inGroup, b2Transform(b2Vec2(0, 0), b2Rot(0)));
    body.SetTransform(b2Mul(want, back.p), pose.angle - l.inGroupAngle);
  } else {
    body.SetTransform(pose.position, pose.angle);
  }
  wakeTouching(body);
  // The body takes only a position and an angle, so a change of scale has to reach the fixtures
  // this way.
  for (Collider2D* c : l.colliders)
    c->reshape(body, false);
}

void PhysicsWorld2D::PoseSync::pull() {
  // Clears the holes, which is why the loop below needs no null test. push does not compact and
  // has to test.
  if (dirty_) compact();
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
    c->reshape(*l.ownBody, false);
  }
  for (Collider2D* c : compound_) {
    Collider2D::Live& l = c->live_.value;
    const uint64_t rel = c->transform().stampBelow(l.rigidbody->transform());
    if (rel == l.relStamp) continue;
    l.relStamp = rel;
    c->reshape(*l.rigidbody->simBody(), false);
  }
}

void PhysicsWorld2D::PoseSync::push() {
  for (Rigidbody2D* rb : bodies_) {
    if (!rb) continue;
    Rigidbody2D::Live& l = rb->live_.value;
    // A step does not move static bodies, so their transforms are only read.
    if (rb->simBody()->GetType() == b2_staticBody) continue;
    Transform& t = rb->transform();
    const Pose2D pose = rb->simPose();
    if (pose.position == l.link.last.position && pose.angle == l.link.last.angle) {
      // Unmoved (asleep, say), unless a parent body's write-back just carried the transform
      // along: then it is put back where its body is.
      if (l.depth == 0 || t.stamp() == l.link.stamp) continue;
    }
    // Parents were written earlier in this loop, and write notices their new stamp. If a parent
    // went from x 0 to 1 while this body stayed at 3, its local x goes from 3 to 2.
    l.link.write(t, pose);
    l.link.stamp = t.stamp();
  }
}

}  // namespace ink
