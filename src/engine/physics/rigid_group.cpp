/*
 * Merges dynamic bodies joined by rigid welds into one Box2D body and takes them apart again.
 * regroup() returns at once unless groupsDirty_ is set; otherwise it finds the welded sets,
 * dissolves each group that no longer matches one, forms the new sets and rebinds the welds.
 * formGroup() and leaveGroup() move fixtures between a member's own body and the group's, carrying
 * contacts over first and setting the motion last. While grouped, a member's pose is the group's
 * transform times its inGroup.
 */
#include "engine/physics/rigid_group.h"

#include <algorithm>
#include <numeric>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_world.h>

#include "engine/physics/box2d_links.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/physics_world2d.h"
#include "engine/physics/pose_sync.h"
#include "engine/physics/rigidbody2d.h"

// The rigid groups' part of the physics world.

namespace ink {
namespace {

// Union-find root; each step points a node at its grandparent, which shortens later walks. With
// parents {0, 0, 1, 2}, a search from 3 sets parent[3] to 1, then parent[1] to 0, and returns 0.
int findRoot(std::vector<int>& parent, int i) {
  while (parent[static_cast<size_t>(i)] != i) {
    parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
    i = parent[static_cast<size_t>(i)];
  }
  return i;
}

// Central inertia of a Box2D body, kg m².
float centralInertia(const b2Body& b) {
  const b2Vec2 c = b.GetLocalCenter();
  return b.GetInertia() - b.GetMass() * b2Dot(c, c);
}

}  // namespace

// Must run while the fixtures still hang on the body: moving them or switching the body off ends
// its contacts in Box2D.
void PhysicsWorld2D::keepContacts(b2Body& body) {
  for (b2ContactEdge* ce = body.GetContactList(); ce; ce = ce->next)
    if (ce->contact->IsTouching())
      contacts_.carryOver(colliderOf(*ce->contact->GetFixtureA()),
                          colliderOf(*ce->contact->GetFixtureB()));
}

// Each member's share is already in the group body's frame, with inertia about that frame's
// origin, so masses and inertias simply add and centres add weighted by mass.
void PhysicsWorld2D::resetGroupMass(RigidGroup& g) {
  b2MassData total{0, b2Vec2(0, 0), 0};
  for (Rigidbody2D* rb : g.members) {
    const b2MassData md = rb->massInGroup();
    total.mass += md.mass;
    total.center += md.mass * md.center;
    total.I += md.I;
  }
  if (total.mass > 0) total.center *= 1.0f / total.mass;
  // Members without shapes left: nothing to turn about (Box2D wants a positive inertia).
  const float central = total.I - total.mass * b2Dot(total.center, total.center);
  if (!(central > 1e-6f * total.I)) total.I = 0;
  g.body->SetMassData(&total);
}

void PhysicsWorld2D::formGroup(const std::vector<Rigidbody2D*>& members) {
  // Momentum of the parts as they move now, about their common centre.
  float mass = 0;
  b2Vec2 momentum(0, 0), centre(0, 0);
  bool awake = false;
  for (const Rigidbody2D* rb : members) {
    const b2Body& b = *rb->live_.value.body;
    mass += b.GetMass();
    momentum += b.GetMass() * b.GetLinearVelocity();
    centre += b.GetMass() * b.GetWorldCenter();
    awake = awake || b.IsAwake();
  }
  centre *= 1.0f / mass;
  float spin = 0;
  for (const Rigidbody2D* rb : members) {
    const b2Body& b = *rb->live_.value.body;
    // Angular momentum is each part's own spin plus that of its centre moving round the common
    // centre, which is why the centre needs a loop of its own first.
    spin += centralInertia(b) * b.GetAngularVelocity() +
            b.GetMass() * b2Cross(b.GetWorldCenter() - centre, b.GetLinearVelocity());
  }

  Rigidbody2D& first = *members.front();
  b2BodyDef d =
      first.bodyDef({first.live_.value.body->GetPosition(), first.live_.value.body->GetAngle()});
  d.userData.pointer = 0;
  auto group = std::make_unique<RigidGroup>();
  RigidGroup& g = *group;
  g.body = world_->CreateBody(&d);
  g.members = members;
  groups_.push_back(std::move(group));
  const b2Transform gx = g.body->GetTransform();
  for (Rigidbody2D* rb : members) {
    Rigidbody2D::Live& l = rb->live_.value;
    b2Body& own = *l.body;
    keepContacts(own);
    l.inGroup = b2MulT(gx, own.GetTransform());
    l.inGroupAngle = own.GetAngle() - g.body->GetAngle();
    l.group = &g;
    for (Collider2D* c : l.colliders)
      c->moveFixtures(own, *g.body, l.inGroup);
    own.SetEnabled(false);
  }
  for (const Rigidbody2D* rb : members)
    unbindWeldsOf(*rb);
  // Mass comes before velocity, since Box2D's linear velocity is that of the centre of mass, which
  // this call sets.
  resetGroupMass(g);
  g.body->SetLinearVelocity((1.0f / mass) * momentum);
  const float inertia = centralInertia(*g.body);
  g.body->SetAngularVelocity(inertia > 0 ? spin / inertia : 0.0f);
  // Last, because setting a nonzero velocity wakes a body; putting it to sleep here also zeroes
  // the velocities.
  g.body->SetAwake(awake);
}

void PhysicsWorld2D::leaveGroup(Rigidbody2D& rb, bool settle) {
  Rigidbody2D::Live& l = rb.live_.value;
  RigidGroup* g = l.group;
  if (!g) return;
  b2Body& gb = *g->body;
  keepContacts(gb);
  unbindWeldsOf(rb);
  // Read while l.group is still set, since simPose() then answers from the group's body.
  const Pose2D pose = rb.simPose();
  b2Body& own = *l.body;
  own.SetTransform(pose.position, pose.angle);
  const b2Transform back = b2MulT(l.inGroup, b2Transform(b2Vec2(0, 0), b2Rot(0)));
  for (Collider2D* c : l.colliders)
    c->moveFixtures(gb, own, back);
  std::erase(g->members, &rb);
  l.group = nullptr;
  // A body comes back on only if it has a slot in the synced list; without one it stays off.
  own.SetEnabled(l.slot >= 0);
  rb.resetMassData();
  // Each point goes on as it moved in the group.
  own.SetLinearVelocity(gb.GetLinearVelocityFromWorldPoint(own.GetWorldCenter()));
  own.SetAngularVelocity(gb.GetAngularVelocity());
  if (!gb.IsAwake()) own.SetAwake(false);
  groupsChanged();
  if (g->members.empty()) {
    // DestroyBody deletes joints still attached, so welds to the group body let go first; next is
    // read ahead because the edge lives in the joint.
    for (b2JointEdge* je = gb.GetJointList(); je;) {
      b2JointEdge* next = je->next;
      if (FixedJoint2D* j = fixedJointOf(*je->joint)) unbindWeld(*j);
      je = next;
    }
    world_->DestroyBody(&gb);
    std::erase_if(groups_, [g](const std::unique_ptr<RigidGroup>& x) { return x.get() == g; });
  } else if (settle) {
    resetGroupMass(*g);
  }
}

void PhysicsWorld2D::regroup() {
  if (!groupsDirty_) return;
  groupsDirty_ = false;
  // Candidates: enabled dynamic bodies that stay.
  std::vector<Rigidbody2D*> bodies;
  // A member may have left the list of enabled bodies, so its mark from an earlier run is cleared
  // here as well.
  for (const std::unique_ptr<RigidGroup>& g : groups_)
    for (Rigidbody2D* rb : g->members)
      rb->live_.value.mark = -1;
  for (Rigidbody2D* rb : poses_->bodies()) {
    if (!rb) continue;
    Rigidbody2D::Live& l = rb->live_.value;
    l.mark = -1;
    if (isDoomed(*rb) || l.body->GetType() != b2_dynamicBody) continue;
    l.mark = static_cast<int>(bodies.size());
    bodies.push_back(rb);
  }
  // Sets joined by rigid welds.
  std::vector<int> parent(bodies.size());
  std::iota(parent.begin(), parent.end(), 0);
  for (const FixedJoint2D* j : welds_) {
    const FixedJoint2D::Live& w = j->live_.value;
    if (!j->rigid_ || isDoomed(*j)) continue;
    const int a = w.a->live_.value.mark, b = w.b->live_.value.mark;
    if (a >= 0 && b >= 0) parent[static_cast<size_t>(findRoot(parent, a))] = findRoot(parent, b);
  }
  std::vector<int> size(bodies.size(), 0);
  for (size_t i = 0; i < bodies.size(); ++i)
    ++size[static_cast<size_t>(findRoot(parent, static_cast<int>(i)))];

  // A group stays as it is while its members are exactly one set; the others part.
  std::vector<RigidGroup*> parting;
  for (const std::unique_ptr<RigidGroup>& g : groups_) {
    int root = -1;
    bool keep = true;
    for (const Rigidbody2D* rb : g->members) {
      const int m = rb->live_.value.mark;
      const int r = m >= 0 ? findRoot(parent, m) : -1;
      if (r < 0 || (root >= 0 && r != root)) keep = false;
      root = r;
      if (!keep) break;
    }
    // If A and B are grouped and C is now welded to B, both share a root but the set has size 3,
    // not 2, so the group parts and all three form a new one.
    if (!keep || size[static_cast<size_t>(root)] != static_cast<int>(g->members.size()))
      parting.push_back(g.get());
  }
  for (RigidGroup* g : parting) {
    // A copy, since leaveGroup() erases from the list and frees the group with its last member.
    const std::vector<Rigidbody2D*> members = g->members;
    for (Rigidbody2D* rb : members)
      leaveGroup(*rb, false);
  }
  groupsDirty_ = false;  // leaving marks it again

  // New sets of two or more, in the order the bodies came.
  std::vector<std::vector<Rigidbody2D*>> sets(bodies.size());
  for (size_t i = 0; i < bodies.size(); ++i) {
    const auto r = static_cast<size_t>(findRoot(parent, static_cast<int>(i)));
    if (size[r] >= 2 && !bodies[i]->live_.value.group) sets[r].push_back(bodies[i]);
  }
  for (const std::vector<Rigidbody2D*>& set : sets)
    if (set.size() >= 2) formGroup(set);

  for (FixedJoint2D* j : welds_)
    bindWeld(*j);
}

}  // namespace ink
