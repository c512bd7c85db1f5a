/*
 * Checks that physics objects follow their game objects through scene loads, live copies and an
 * engine without a physics world. Body and joint counts from Box2D show whether anything was left
 * behind or shared, and resting heights show that the remaining boxes still simulate.
 */
#include <box2d/b2_joint.h>

#include "physics_fixture.h"

namespace ink::test {
namespace {

using LifecycleTest = PhysicsTest;

void weldedPair(Scene& s, const std::string& name, Vec2 at) {
  GameObject& cart = s.createObject(name);
  cart.transform().setLocalPosition({at.x, at.y, 0});
  // Positions are local to the cart, which has no body itself; the unit boxes sit side by side,
  // one unit apart.
  GameObject& a = box(s, "a", {0, 0}, {1, 1}, BodyType2D::Dynamic, false, &cart.transform());
  GameObject& b = box(s, "b", {1, 0}, {1, 1}, BodyType2D::Dynamic, false, &cart.transform());
  a.addComponent<FixedJoint2D>().setConnectedBody(b.getComponent<Rigidbody2D>());
}

TEST_F(LifecycleTest, LoadingASceneClearsTheWorldButKeepsIt) {
  t.addScene("first", [](Scene& s) {
    ground(s);
    weldedPair(s, "cart", {0, 2});
  });
  t.addScene("second", [](Scene& s) {
    ground(s);
    box(s, "box", {0, 2});
  });
  t->loadSceneNow(0);
  t.frames(10);
  // Two welded boxes and one body for the lone ground collider.
  EXPECT_EQ(world.box2d().GetBodyCount(), 3);
  EXPECT_EQ(world.box2d().GetJointCount(), 1);

  // The same world reference is read after the load, so the system must outlive the scene it was
  // simulating.
  t->loadScene("second");
  t.frames(60);
  EXPECT_EQ(world.box2d().GetBodyCount(), 2);
  EXPECT_EQ(world.box2d().GetJointCount(), 0);
  EXPECT_NEAR(t->activeScene().findObject("box")->transform().position().y, 0.5f, 0.02f);
}

// A copy of a live cart gets bodies and a weld of its own; the original's going leaves it whole.
TEST_F(LifecycleTest, CopiesOfALiveCartAreIndependent) {
  Scene& s = start([](Scene& sc) {
    ground(sc);
    weldedPair(sc, "cart", {0, 3});
  });
  t.frames(5);
  GameObject& original = *s.findObject("cart");
  GameObject& copy = s.instantiate(original, {10, 3, 0}, kQuatIdentity);
  t.frames(1);
  world.syncTransforms();
  // One for the ground and two for each cart.
  EXPECT_EQ(world.box2d().GetBodyCount(), 5);
  EXPECT_EQ(world.box2d().GetJointCount(), 2);
  const FixedJoint2D& weld = *copy.find("a")->getComponent<FixedJoint2D>();
  ASSERT_NE(weld.joint(), nullptr);
  // The copied weld must point at the copy's own "b", not at the original's.
  EXPECT_EQ(weld.connectedBody(), copy.find("b")->getComponent<Rigidbody2D>());
  EXPECT_EQ(weld.joint()->GetBodyB(), copy.find("b")->getComponent<Rigidbody2D>()->body());

  t->destroy(original);
  t.frames(90);
  EXPECT_EQ(world.box2d().GetJointCount(), 1);
  const Vec3 pa = copy.find("a")->transform().position();
  const Vec3 pb = copy.find("b")->transform().position();
  EXPECT_NEAR(pa.x, 10, 0.02f);
  // The ground is 40 wide and reaches x = 20, so the copy at x = 10 lands on it.
  EXPECT_NEAR(pa.y, 0.5f, 0.02f);  // landed
  EXPECT_NEAR(pb.x - pa.x, 1, 0.02f);
}

TEST_F(LifecycleTest, MissingWorldIsReportedByName) {
  TestEngine bare;
  LogCapture log = bare->log().capture();
  bare.start([](Scene& s) { box(s, "box", {0, 0}); });
  EXPECT_TRUE(logged(log, LogLevel::Error,
                     "Rigidbody2D on 'box': the engine has no PhysicsWorld2D; add one with "
                     "engine.addSystem<PhysicsWorld2D>(engine)"));
  // Nothing is asserted here: the frames only have to run without a world.
  bare.frames(3);
}

}  // namespace
}  // namespace ink::test
