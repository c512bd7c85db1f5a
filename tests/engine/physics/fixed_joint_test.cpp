/*
 * Checks that a weld keeps two bodies in one relative pose, that it adds and removes exactly one
 * joint, that it decides whether the pair may collide, and that it goes when either end does. The
 * tests build and connect their boxes in a start callback, then run frames so the world simulates
 * before results are read. Expectations compare the components with the Box2D world's own joint,
 * body and contact lists, so a joint left on one side shows up.
 */
#include <box2d/b2_contact.h>
#include <box2d/b2_world.h>

#include "physics_fixture.h"

namespace ink::test {
namespace {

using FixedJointTest = PhysicsTest;

// B's pose in A's frame: position and angle in degrees.
Vec3 relativePose(const Rigidbody2D& a, const Rigidbody2D& b) {
  const float ra = a.rotation() * kDegToRad;
  const Vec2 d = b.position() - a.position();
  // Turns the world offset back by A's angle. With A at 90 degrees and B one unit above it, d =
  // (0, 1) becomes (1, 0), so the result stays the same however the welded pair tumbles.
  const Vec2 local(std::cos(ra) * d.x + std::sin(ra) * d.y,
                   -std::sin(ra) * d.x + std::cos(ra) * d.y);
  return {local.x, local.y, b.rotation() - a.rotation()};
}

TEST_F(FixedJointTest, WeldKeepsTheRelativePoseThroughFallAndLanding) {
  Rigidbody2D *a = nullptr, *b = nullptr;
  start([&](Scene& s) {
    ground(s);
    GameObject& ga = box(s, "a", {0, 3}, {1, 0.5f});
    GameObject& gb = box(s, "b", {1.1f, 3.4f}, {1, 0.5f});
    gb.transform().setLocalEulerAngles({0, 0, 30});
    a = ga.getComponent<Rigidbody2D>();
    b = gb.getComponent<Rigidbody2D>();
    ga.addComponent<FixedJoint2D>().setConnectedBody(b);
  });
  t.frames(1);
  world.syncTransforms();
  const Vec3 before = relativePose(*a, *b);
  EXPECT_NEAR(before.z, 30, 1e-3f);

  // Three seconds at 60 frames a second; the fall from y = 3 takes under one, which leaves time
  // for the pair to settle.
  t.frames(180);
  EXPECT_LT(a->position().y, 1);  // it came down and rests on the ground
  EXPECT_NEAR(a->velocity().y, 0, 0.05f);
  const Vec3 after = relativePose(*a, *b);
  EXPECT_NEAR(after.x, before.x, 0.02f);
  EXPECT_NEAR(after.y, before.y, 0.02f);
  EXPECT_NEAR(after.z, before.z, 1.0f);
}

// Two welds on one pair: each removal takes exactly one away, and the pair only parts when
// both are gone.
TEST_F(FixedJointTest, WeldsOnOnePairComeOffOneByOne) {
  GameObject *holder = nullptr, *hanging = nullptr;
  start([&](Scene& s) {
    // Gravity does not move a kinematic body, so the hanging box stays at y = 5 only while a weld
    // holds it.
    holder = &box(s, "holder", {0, 5}, {1, 1}, BodyType2D::Kinematic);
    hanging = &box(s, "hanging", {1, 5});
    auto* rb = hanging->getComponent<Rigidbody2D>();
    holder->addComponent<FixedJoint2D>().setConnectedBody(rb);
    holder->addComponent<FixedJoint2D>().setConnectedBody(rb);
  });
  auto joints = holder->getComponents<FixedJoint2D>();
  t.frames(30);
  EXPECT_EQ(world.box2d().GetJointCount(), 2);
  EXPECT_NEAR(hanging->transform().position().y, 5, 0.01f);

  holder->removeComponent(*joints[0]);
  t.frames(30);
  EXPECT_EQ(world.box2d().GetJointCount(), 1);
  EXPECT_NE(joints[1]->joint(), nullptr);
  EXPECT_NEAR(hanging->transform().position().y, 5, 0.01f);

  holder->removeComponent(*joints[1]);
  t.frames(30);
  EXPECT_EQ(world.box2d().GetJointCount(), 0);
  // Half a second of free fall is about 1.2 units, from 5 to roughly 3.8.
  EXPECT_LT(hanging->transform().position().y, 4);
}

TEST_F(FixedJointTest, WeldedBodiesDoNotCollideUnlessAskedTo) {
  for (bool enable : {false, true}) {
    SCOPED_TRACE(enable ? "collision on" : "collision off");
    TestEngine te;
    auto& w = te->addSystem<PhysicsWorld2D>(te.engine());
    te.start([&](Scene& s) {
      // Overlapping boxes: welded without collision they rest as they are.
      GameObject& a = box(s, "a", {0, 0}, {1, 1}, BodyType2D::Static);
      GameObject& b = box(s, "b", {0.5f, 0});
      b.addComponent<FixedJoint2D>().setConnectedBody(a.getComponent<Rigidbody2D>());
      b.getComponent<FixedJoint2D>()->setEnableCollision(enable);
    });
    te.frames(10);
    int contacts = 0;
    // Box2D also lists pairs whose bounding boxes merely overlap, so only touching contacts count.
    for (const b2Contact* c = w.box2d().GetContactList(); c; c = c->GetNext())
      if (c->IsTouching()) ++contacts;
    EXPECT_EQ(contacts, enable ? 1 : 0);
  }
}

// Whichever end of a weld goes away, nothing is left pointing at it.
TEST_F(FixedJointTest, DestroyingEitherEndLeavesNoDanglingWeld) {
  for (const char* gone : {"a", "b"}) {
    SCOPED_TRACE(gone);
    TestEngine te;
    auto& w = te->addSystem<PhysicsWorld2D>(te.engine());
    Scene& s = te.start([&](Scene& sc) {
      GameObject& a = box(sc, "a", {0, 3});
      GameObject& b = box(sc, "b", {1, 3});
      a.addComponent<FixedJoint2D>().setConnectedBody(b.getComponent<Rigidbody2D>());
    });
    te.frames(5);
    FixedJoint2D* joint = s.findObject("a")->getComponent<FixedJoint2D>();
    ASSERT_NE(joint->joint(), nullptr);
    te->destroy(*s.findObject(gone));
    te.frames(30);
    EXPECT_EQ(w.box2d().GetJointCount(), 0);
    EXPECT_EQ(w.box2d().GetBodyCount(), 1);
    // With "a" gone the lookup gives null and this block is skipped. With "b" gone, the surviving
    // weld component must have dropped its joint, and "a" must fall from 3, as there is no ground.
    if (GameObject* a = s.findObject("a")) {
      EXPECT_EQ(a->getComponent<FixedJoint2D>()->joint(), nullptr);
      EXPECT_LT(a->transform().position().y, 2.5f);  // still simulated
    }
  }
}

TEST_F(FixedJointTest, BadWeldsAreReportedByName) {
  LogCapture log = t->log().capture();
  start([&](Scene& s) {
    GameObject& cart = s.createObject("cart");
    // Neither "lone" nor its parent has a body, while its target does, so the only fault in that
    // weld is the missing body on its own object.
    GameObject& lone = box(s, "lone", {0, 0}, {1, 1}, BodyType2D::Dynamic, true, &cart.transform());
    GameObject& self = box(s, "self", {2, 0});
    lone.addComponent<FixedJoint2D>().setConnectedBody(self.getComponent<Rigidbody2D>());
    self.addComponent<FixedJoint2D>().setConnectedBody(self.getComponent<Rigidbody2D>());
  });
  t.frames(5);
  EXPECT_TRUE(logged(log, LogLevel::Error,
                     "FixedJoint2D on 'cart/lone': needs a Rigidbody2D on the same object"));
  EXPECT_TRUE(logged(log, LogLevel::Error, "FixedJoint2D on 'self': is connected to its own body"));
  EXPECT_EQ(world.box2d().GetJointCount(), 0);
}

}  // namespace
}  // namespace ink::test
