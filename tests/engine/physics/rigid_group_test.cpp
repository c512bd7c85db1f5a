#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_world.h>

#include "engine/physics/rigid_group.h"
#include "physics_fixture.h"

namespace ink::test {
namespace {

using RigidGroupTest = PhysicsTest;

FixedJoint2D& weld(GameObject& from, GameObject& to, bool rigid = true) {
  FixedJoint2D& j = from.addComponent<FixedJoint2D>();
  j.setRigid(rigid);
  j.setConnectedBody(to.getComponent<Rigidbody2D>());
  return j;
}

Rigidbody2D& body(GameObject& go) {
  return *go.getComponent<Rigidbody2D>();
}

// Three unit boxes in a row, welded a-b and b-c, each of its own mass, at height y.
struct Row {
  GameObject *a = nullptr, *b = nullptr, *c = nullptr;
  FixedJoint2D *ab = nullptr, *bc = nullptr;
  void build(Scene& s, float y, bool rigid = true) {
    a = &box(s, "a", {-1, y});
    b = &box(s, "b", {0, y});
    c = &box(s, "c", {1, y});
    body(*a).setMass(1);
    body(*b).setMass(2);
    body(*c).setMass(3);
    ab = &weld(*a, *b, rigid);
    bc = &weld(*b, *c, rigid);
  }
  // On the ground, each member logging its contacts.
  void restOnGround(Scene& s, std::vector<Report>& reports) {
    ground(s);
    build(s, 0.5f);
    for (GameObject* go : {a, b, c})
      go->addComponent<ContactLog>().out = &reports;
  }
};

// One Box2D body carries the three, with their masses summed and their inertia taken about
// the common centre; each member still answers for itself.
TEST_F(RigidGroupTest, RigidlyWeldedBodiesMoveAsOneBodyOfTheirSummedMass) {
  Row row;
  start([&](Scene& s) { row.build(s, 5); });
  world.syncTransforms();
  ASSERT_EQ(world.groups().size(), 1u);
  const RigidGroup& g = *world.groups()[0];
  EXPECT_EQ(g.members.size(), 3u);
  EXPECT_EQ(world.box2d().GetJointCount(), 0) << "nothing left to solve";
  EXPECT_FLOAT_EQ(g.body->GetMass(), 6);
  // Centre at (1*-1 + 2*0 + 3*1)/6; each unit box's own inertia m/6 plus m d².
  const float cx = 2.0f / 6.0f;
  const float inertia =
      6.0f / 6.0f + 1 * (1 + cx) * (1 + cx) + 2 * cx * cx + 3 * (1 - cx) * (1 - cx);
  EXPECT_NEAR(g.body->GetWorldCenter().x, cx, 1e-5f);
  EXPECT_NEAR(g.body->GetInertia() - 6 * b2Dot(g.body->GetLocalCenter(), g.body->GetLocalCenter()),
              inertia, 1e-4f);
  EXPECT_FLOAT_EQ(body(*row.c).mass(), 3);
  EXPECT_NEAR(body(*row.c).worldCenterOfMass().x, 1, 1e-5f);

  // A turn of the group: each member's pose, centre velocity and spin are its own.
  body(*row.b).setAngularVelocity(90);
  t.frames(30);
  for (GameObject* go : {row.a, row.b, row.c}) {
    SCOPED_TRACE(go->name);
    const Rigidbody2D& rb = body(*go);
    EXPECT_NEAR(rb.position().x, go->transform().position().x, 1e-4f);
    EXPECT_NEAR(rb.position().y, go->transform().position().y, 1e-4f);
    EXPECT_NEAR(rb.angularVelocity(), body(*row.a).angularVelocity(), 1e-3f);
  }
  const Vec2 ab = body(*row.b).position() - body(*row.a).position();
  EXPECT_NEAR(glm::length(ab), 1, 1e-4f) << "no give at all";
  const b2Body& gb = *g.body;
  const Vec2 cpos = body(*row.c).position();
  const b2Vec2 vc = gb.GetLinearVelocityFromWorldPoint(b2Vec2(cpos.x, cpos.y));
  EXPECT_NEAR(body(*row.c).velocity().x, vc.x, 1e-4f);
  EXPECT_NEAR(body(*row.c).velocity().y, vc.y, 1e-4f);
}

// A force on one member acts at that member's centre, so it turns the group as a weld would.
TEST_F(RigidGroupTest, AForceOnAMemberActsAtItsOwnCentre) {
  Row row;
  start([&](Scene& s) { row.build(s, 5); });
  for (Rigidbody2D* rb : {&body(*row.a), &body(*row.b), &body(*row.c)})
    rb->setGravityScale(0);
  world.syncTransforms();
  body(*row.c).addForce({0, 6}, ForceMode::Impulse);
  t.frames(1);
  // 6 N s on 6 kg: 1 m/s for the centre; a turn about it, counter-clockwise.
  EXPECT_NEAR(world.groups()[0]->body->GetLinearVelocity().y, 1, 1e-4f);
  EXPECT_GT(body(*row.a).angularVelocity(), 1);
  EXPECT_GT(body(*row.c).velocity().y, body(*row.a).velocity().y);
}

// Contacts are the members' own: who was hit, by what, at what speed.
TEST_F(RigidGroupTest, ContactsReachTheMemberThatWasHit) {
  std::vector<Report> reports;
  Row row;
  start([&](Scene& s) {
    row.restOnGround(s, reports);
    box(s, "ball", {1, 4}, {0.4f, 0.4f}).addComponent<ContactLog>().out = &reports;
  });
  t.frames(60);
  std::vector<std::string> hit;
  for (const Report& r : reports)
    if (r.other == "ball") {
      hit.push_back(r.receiver);
      EXPECT_GT(r.relativeVelocity.y, -9) << "the ball came down on it";
      EXPECT_LT(r.relativeVelocity.y, -5);
    }
  EXPECT_EQ(hit, std::vector<std::string>{"c"});
  int groundReports = 0;
  for (const Report& r : reports)
    groundReports += r.other == "ground" && r.receiver != "ball";
  EXPECT_EQ(groundReports, 3) << "each member on the ground, once";
}

// A weld that goes parts the group where it was; each part goes on as its points moved, and
// contacts that were touching carry on without a fresh report.
TEST_F(RigidGroupTest, PartingKeepsEachPointsVelocityAndTheTouchingContacts) {
  struct Case {
    const char* name;
    Vec2 velocity;  // of b's centre, m/s
    float spin;     // deg/s
    bool cutAB;     // else bc
  };
  const Case cases[] = {
      {"sliding, a goes", {3, 1}, 0, true},
      {"turning, c goes", {0, 0}, 120, false},
      {"both, c goes", {-2, 4}, -200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEngine te;
    auto& w = te->addSystem<PhysicsWorld2D>(te.engine());
    Row row;
    te.start([&](Scene& s) { row.build(s, 5); });
    for (Rigidbody2D* rb : {&body(*row.a), &body(*row.b), &body(*row.c)})
      rb->setGravityScale(0);
    w.syncTransforms();
    body(*row.b).setVelocity(c.velocity);
    body(*row.b).setAngularVelocity(c.spin);
    te.frames(3);
    Rigidbody2D& leaving = body(c.cutAB ? *row.a : *row.c);
    const Vec2 expected = leaving.velocity();
    const float spin = leaving.angularVelocity();
    te->destroy(c.cutAB ? *row.ab : *row.bc);
    w.syncTransforms();
    ASSERT_EQ(w.groups().size(), 1u);
    EXPECT_EQ(w.groups()[0]->members.size(), 2u);
    EXPECT_EQ(leaving.group(), nullptr);
    EXPECT_NEAR(leaving.velocity().x, expected.x, 1e-3f);
    EXPECT_NEAR(leaving.velocity().y, expected.y, 1e-3f);
    EXPECT_NEAR(leaving.angularVelocity(), spin, 1e-2f);
    const Rigidbody2D& staying = body(*row.b);
    EXPECT_NEAR(staying.angularVelocity(), spin, 1e-2f);
  }
}

TEST_F(RigidGroupTest, ATouchingContactIsNotReportedAgainWhenItsGroupParts) {
  std::vector<Report> reports;
  Row row;
  start([&](Scene& s) { row.restOnGround(s, reports); });
  t.frames(60);
  ASSERT_EQ(reports.size(), 3u);
  t->destroy(*row.bc);
  t.frames(30);
  EXPECT_EQ(world.groups().size(), 1u);
  // Only the two sides of the cut meet anew, as any two bodies a weld no longer holds.
  for (size_t i = 3; i < reports.size(); ++i)
    EXPECT_NE(reports[i].other, "ground") << reports[i].receiver;
  EXPECT_EQ(reports.size(), 5u);
}

// The ways a member leaves: its object destroyed, its weld or body switched off, its body made
// kinematic. The rest stays one group and nothing dangles (this runs under the sanitizers).
TEST_F(RigidGroupTest, AMemberLeavesItsGroupEveryWay) {
  struct Case {
    const char* name;
    std::function<void(Row&, Engine&)> act;
    size_t groupSize;      // of what is left of the row's group
    bool fallFree = true;  // the rest comes down to the ground
  };
  const Case cases[] = {
      {"c's object destroyed", [](Row& r, Engine& e) { e.destroy(*r.c); }, 2},
      {"b's object destroyed", [](Row& r, Engine& e) { e.destroy(*r.b); }, 0},
      {"a's body destroyed", [](Row& r, Engine& e) { e.destroy(body(*r.a)); }, 2},
      {"weld bc off", [](Row& r, Engine&) { r.bc->setEnabled(false); }, 2},
      {"c deactivated", [](Row& r, Engine&) { r.c->setActive(false); }, 2},
      {"c's body off", [](Row& r, Engine&) { body(*r.c).setEnabled(false); }, 2},
      {"c kinematic", [](Row& r, Engine&) { body(*r.c).setKinematic(true); }, 2, false},
      {"weld ab no longer rigid", [](Row& r, Engine&) { r.ab->setRigid(false); }, 2},
      {"c moved under another object, in place",
       [](Row& r, Engine&) {
         GameObject& holder = r.a->scene()->createObject("holder");
         holder.transform().setLocalPosition({3, 1, 0});
         r.c->transform().setParent(&holder.transform(), true);
       },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEngine te;
    auto& w = te->addSystem<PhysicsWorld2D>(te.engine());
    Row row;
    te.start([&](Scene& s) {
      ground(s);
      row.build(s, 3);
    });
    te.frames(10);
    ASSERT_EQ(w.groups().size(), 1u);
    c.act(row, te.engine());
    te.frames(60);
    w.syncTransforms();
    const size_t left = w.groups().empty() ? 0 : w.groups()[0]->members.size();
    EXPECT_EQ(left, c.groupSize);
    EXPECT_LE(w.groups().size(), 1u);
    if (!c.fallFree) {
      EXPECT_NEAR(body(*row.a).position().y, body(*row.c).position().y, 0.1f)
          << "held by the kinematic member";
      continue;
    }
    // What is still simulated came down to the ground.
    for (GameObject* go : {row.a, row.b, row.c}) {
      const GameObject* found = te->activeScene().findObject(go == row.a   ? "a"
                                                             : go == row.b ? "b"
                                                                           : "c");
      if (!found || !found->activeInHierarchy()) continue;
      const Rigidbody2D* rb = found->getComponent<Rigidbody2D>();
      if (!rb || !rb->enabled() || rb->isKinematic()) continue;
      EXPECT_LT(rb->position().y, 1.2f) << found->name;
    }
  }
}

// A member whose weld goes and which game code puts elsewhere in the same frame (a rider
// skewered onto a lance) moves alone; the rest of the group stays where it was.
TEST_F(RigidGroupTest, AMemberMovedAsItsWeldGoesMovesAlone) {
  Row row;
  start([&](Scene& s) { row.build(s, 5); });
  for (Rigidbody2D* rb : {&body(*row.a), &body(*row.b), &body(*row.c)})
    rb->setGravityScale(0);
  t.frames(2);
  t->destroy(*row.bc);
  row.c->transform().setPosition({4, 8, 0});
  world.syncTransforms();
  EXPECT_NEAR(body(*row.a).position().x, -1, 1e-4f);
  EXPECT_NEAR(body(*row.b).position().y, 5, 1e-4f);
  EXPECT_NEAR(body(*row.c).position().x, 4, 1e-4f);
  EXPECT_NEAR(body(*row.c).position().y, 8, 1e-4f);
  EXPECT_TRUE(drawnMatchesSimulated(*row.c, {0.5f, 0.5f}));
  t.frames(1);
  EXPECT_TRUE(drawnMatchesSimulated(*row.a, {0.5f, 0.5f}));
  EXPECT_NEAR(row.a->transform().position().x, -1, 1e-4f);
}

// A plain weld to a member holds on the group's body, at the pose it was made in.
TEST_F(RigidGroupTest, APlainWeldToAMemberHoldsTheGroup) {
  Row row;
  GameObject* holder = nullptr;
  start([&](Scene& s) {
    row.build(s, 5);
    holder = &box(s, "holder", {-2, 5}, {1, 1}, BodyType2D::Kinematic);
    weld(*holder, *row.a, false);
  });
  t.frames(120);
  EXPECT_EQ(world.box2d().GetJointCount(), 1);
  EXPECT_EQ(holder->getComponent<FixedJoint2D>()->joint()->GetBodyB(), world.groups()[0]->body);
  EXPECT_NEAR(body(*row.c).position().y, 5, 0.2f) << "the row hangs from the holder";
  EXPECT_NEAR(body(*row.c).position().x, 1, 0.05f);
}

// Loading another scene while a group is live, or destroying its members one by one in a
// step, leaves a clean world.
TEST_F(RigidGroupTest, ASceneLoadWithALiveGroupLeavesNothingBehind) {
  t.addScene("row", [](Scene& s) {
    ground(s);
    Row row;
    row.build(s, 2);
  });
  t.addScene("empty", [](Scene& s) { ground(s); });
  t->loadSceneNow(t->sceneIndex("row"));
  t.frames(10);
  ASSERT_EQ(world.groups().size(), 1u);
  Scene& first = t->activeScene();
  t->destroy(*first.findObject("b"));
  t->loadScene("empty");
  t.frames(5);
  world.syncTransforms();
  EXPECT_TRUE(world.groups().empty());
  EXPECT_EQ(world.box2d().GetBodyCount(), 1);
  EXPECT_EQ(world.box2d().GetJointCount(), 0);
}

// Bodies welded rigidly in flight keep their momentum: the group moves on as they did together.
TEST_F(RigidGroupTest, MergingKeepsTheMomentum) {
  GameObject *a = nullptr, *b = nullptr;
  start([&](Scene& s) {
    a = &box(s, "a", {0, 5});
    b = &box(s, "b", {1, 5});
    body(*a).setMass(1);
    body(*b).setMass(3);
    body(*a).setVelocity({4, 0});
    body(*b).setVelocity({0, 4});
    body(*a).setGravityScale(0);
    body(*b).setGravityScale(0);
  });
  t.frames(1);
  weld(*a, *b);
  world.syncTransforms();
  ASSERT_EQ(world.groups().size(), 1u);
  const b2Body& g = *world.groups()[0]->body;
  EXPECT_NEAR(g.GetLinearVelocity().x, 1, 1e-4f);
  EXPECT_NEAR(g.GetLinearVelocity().y, 3, 1e-4f);
  EXPECT_GT(std::abs(g.GetAngularVelocity()), 0.1f) << "the off-centre push turns it";
}

}  // namespace
}  // namespace ink::test
