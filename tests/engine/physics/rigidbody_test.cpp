/*
 * Drives single Rigidbody2D components through the engine and checks them against worked-out
 * physics and the Box2D body underneath. Each test builds a scene, then runs frames or calls
 * syncTransforms to bring the components into the Box2D world without a frame, and reads the
 * results back. Pose flows both ways: simulation writes the body's pose to its object's transform,
 * and a transform set by game code moves the body. Angular velocity is read in degrees per second
 * while Box2D works in radians, so the expectations convert.
 */
#include <box2d/b2_body.h>

#include "engine/core/template_loader.h"
#include "engine/physics/register_physics.h"
#include "physics_fixture.h"

namespace ink::test {
namespace {

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, KinematicBoxHoldsStillUntilSimulated) {
  GameObject* b = nullptr;
  start([&](Scene& s) { b = &box(s, "box", {0, 5}, {1, 1}, BodyType2D::Kinematic); });
  Rigidbody2D& rb = *b->getComponent<Rigidbody2D>();
  t.frames(60);
  EXPECT_TRUE(rb.isKinematic());
  EXPECT_FLOAT_EQ(b->transform().position().y, 5);

  // The fall starts here from rest: 25 steps of 0.02 s make 0.5 s, so about -4.9 m/s and a drop of
  // about 1.2 m, from 5 to below 4. One step adds 0.2 m/s, so the tolerance of 0.25 allows one
  // more or fewer.
  rb.setKinematic(false);
  t.frames(30);  // 25 fixed steps
  EXPECT_EQ(rb.bodyType(), BodyType2D::Dynamic);
  EXPECT_NEAR(rb.velocity().y, -9.81f * 0.5f, 0.25f);
  EXPECT_LT(b->transform().position().y, 4);
}

TEST_F(RigidbodyTest, MassIsSetNotDerivedFromSizeOrDensity) {
  struct Case {
    Vec2 size;
    float density;
    float mass;
  };
  // Area times density would give 1, 4, 5 and 0.3 kg, so every case but the first tells a set mass
  // from a derived one.
  const Case cases[] = {{{1, 1}, 1, 1}, {{2, 2}, 1, 1}, {{1, 1}, 5, 4}, {{3, 0.5f}, 0.2f, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "size " << c.size.x << "x" << c.size.y << " mass " << c.mass);
    TestEngine te;
    te->addSystem<PhysicsWorld2D>(te.engine());
    Rigidbody2D* rb = nullptr;
    te.start([&](Scene& s) {
      GameObject& go = s.createObject("box");
      rb = &go.addComponent<Rigidbody2D>();
      rb->setGravityScale(0);
      auto& col = go.addComponent<BoxCollider2D>();
      col.setSize(c.size);
      col.setDensity(c.density);
      rb->setMass(c.mass);
    });
    te->system<PhysicsWorld2D>().syncTransforms();
    // No step runs between the impulse and the reading, so gravity, drag and contacts have no part
    // in it: 2 N s on 4 kg reads 0.5 m/s.
    rb->addForce({2, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity().x, 2 / c.mass, 1e-5f);
    // A box's inertia about its centre is m (w^2 + h^2) / 12.
    const float inertia = c.mass * (c.size.x * c.size.x + c.size.y * c.size.y) / 12;
    // For the 4 kg unit box the inertia is 4 * 2 / 12 = 0.667, so a unit angular impulse gives 1.5
    // rad/s, read as about 86 deg/s.
    rb->addTorque(1, ForceMode::Impulse);
    EXPECT_NEAR(rb->angularVelocity(), kRadToDeg / inertia, 1e-2f);
  }
}

// An inertia of its own replaces what the shapes give, about the centre of mass wherever that
// lies; from a template as from the setter. A bad value from a template is named and the
// shapes' is used; the setter refuses one.
TEST_F(RigidbodyTest, AnInertiaOfItsOwnReplacesTheShapes) {
  struct Case {
    const char* inertia;
    float expected;  // kg m², about the centre of mass
  };
  const float shapes = 2.0f * (1 + 0.25f) / 12;  // a 1 x 0.5 box of 2 kg
  const Case cases[] = {{"0", shapes}, {"0.75", 0.75f}, {"4", 4}, {"-1", shapes}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("inertia ") + c.inertia);
    TestEngine te;
    te->addSystem<PhysicsWorld2D>(te.engine());
    registerPhysicsTypes(te->componentTypes());
    // The capture starts before the template is built and instantiated, so a warning from either
    // step is caught.
    LogCapture log = te->log().capture();
    std::string error;
    const auto data = json::Value::parse(std::string(R"({"name": "spinner", "components": [
          {"type": "Rigidbody2D", "mass": 2, "gravityScale": 0, "angularDrag": 0, "inertia": )") +
                                             c.inertia + R"(},
          {"type": "BoxCollider2D", "size": [1, 0.5], "offset": [1.5, 0]}]})",
                                         error);
    ASSERT_TRUE(data) << error;
    auto tree =
        buildObjectTree(*data, TemplateLoadEnv{te->componentTypes(), te->layers(), nullptr}, error);
    ASSERT_TRUE(tree) << error;
    Rigidbody2D* rb = nullptr;
    te.start([&](Scene& s) { rb = s.instantiate(*tree).getComponent<Rigidbody2D>(); });
    te->system<PhysicsWorld2D>().syncTransforms();
    // The collider's offset of 1.5 puts the centre of mass away from the body's origin. An inertia
    // taken about the origin would be larger by 2 * 1.5 * 1.5 = 4.5, while the shapes' own 0.208
    // about the centre gives 4.8 rad/s.
    rb->addTorque(1, ForceMode::Impulse);
    EXPECT_NEAR(rb->angularVelocity() * kDegToRad, 1 / c.expected, 1e-3f / c.expected);
    const bool bad = c.inertia[0] == '-';
    // Comparing with bad checks both ways: the warning must appear for -1 and must be absent for
    // the good values.
    EXPECT_EQ(logged(log, LogLevel::Warning,
                     "Rigidbody2D on 'spinner': inertia must be zero or more, got -1; the "
                     "shapes' is used"),
              bad);
  }
  Rigidbody2D* rb = nullptr;
  start([&](Scene& s) { rb = box(s, "box", {0, 0}).getComponent<Rigidbody2D>(); });
  LogCapture log = t->log().capture();
  rb->setInertia(3);
  rb->setInertia(-2);
  EXPECT_FLOAT_EQ(rb->inertia(), 3);
  EXPECT_TRUE(logged(log, LogLevel::Warning,
                     "Rigidbody2D on 'box': inertia must be zero or more, got -2; kept 3"));
}

TEST_F(RigidbodyTest, BodyStopsWhileItsObjectIsInactive) {
  GameObject* b = nullptr;
  start([&](Scene& s) { b = &box(s, "box", {0, 10}); });
  Rigidbody2D& rb = *b->getComponent<Rigidbody2D>();
  t.frames(30);
  const float y = b->transform().position().y;
  const float vy = rb.velocity().y;
  ASSERT_LT(vy, -1);

  b->setActive(false);
  t.frames(30);
  EXPECT_FLOAT_EQ(b->transform().position().y, y);
  // An inactive object's collider must drop out of queries too, not just stop moving.
  EXPECT_EQ(world.overlapPoint(xy(b->transform().position())), nullptr);

  b->setActive(true);
  EXPECT_FLOAT_EQ(rb.velocity().y, vy);  // the fall carries on where it stopped
  t.frames(10);
  // Ten frames at the kept speed of about 4.9 m/s cover more than 0.8 m. A fall begun again from
  // rest would cover only about 0.14 m and fail this.
  EXPECT_LT(b->transform().position().y, y - 0.5f);
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsTheBody) {
  GameObject* b = nullptr;
  start([&](Scene& s) { b = &box(s, "box", {0, 10}); });
  Rigidbody2D& rb = *b->getComponent<Rigidbody2D>();
  t.frames(30);
  EXPECT_FLOAT_EQ(b->transform().position().y, rb.position().y);
  const float vy = rb.velocity().y;

  b->transform().setPosition({20, 30, 4});
  t.frames(3);  // 2 or 3 fixed steps
  EXPECT_FLOAT_EQ(rb.position().x, 20);
  // The teleport keeps the velocity: about -4.9 m/s over 0.05 s is a drop of 0.25 m, which a body
  // stopped by the move would miss by more than the tolerance.
  EXPECT_NEAR(rb.position().y, 30 + vy * 0.05f, 0.1f);
  EXPECT_FLOAT_EQ(b->transform().position().z, 4);  // z is the transform's own
}

// The pose written back must put the object where the body is, whatever the parent frame.
TEST_F(RigidbodyTest, PoseIsWrittenBackUnderAnyParent) {
  struct Case {
    const char* name;
    Vec3 parentPos;
    float parentAngle;
    Vec3 parentScale;
  };
  const Case cases[] = {{"root", {0, 0, 0}, 0, {1, 1, 1}},
                        {"moved and turned", {5, 2, 0}, 90, {1, 1, 1}},
                        {"scaled", {-3, 0, 0}, 30, {2, 2, 1}},
                        {"mirrored", {4, 1, 0}, 0, {-1, 1, 1}},
                        {"mirrored and turned", {4, 1, 0}, 45, {-1, 1, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEngine te;
    te->addSystem<PhysicsWorld2D>(te.engine());
    GameObject* piece = nullptr;
    te.start([&](Scene& s) {
      GameObject& parent = s.createObject("cart");
      parent.transform().setLocalPosition(c.parentPos);
      parent.transform().setLocalEulerAngles({0, 0, c.parentAngle});
      parent.transform().setLocalScale(c.parentScale);
      piece = &box(s, "piece", {1, 2}, {1, 0.5f}, BodyType2D::Dynamic, false, &parent.transform());
      auto& rb = *piece->getComponent<Rigidbody2D>();
      rb.setAngularVelocity(120);
      rb.setVelocity({1, 0});
    });
    te.frames(60);
    const b2Body& body = *piece->getComponent<Rigidbody2D>()->body();
    EXPECT_NEAR(piece->transform().position().x, body.GetPosition().x, 1e-3f);
    EXPECT_NEAR(piece->transform().position().y, body.GetPosition().y, 1e-3f);
    // The point is a corner of the 1 x 0.5 box. Its centre would match even with a wrong angle,
    // which is the likely error under a mirrored parent, where the sense of rotation flips.
    EXPECT_TRUE(drawnMatchesSimulated(*piece, {0.5f, 0.25f}));
  }
}

// A body asleep under a moving parent body stays where it lies: the parent carrying its
// transform along is no reason to move it.
TEST_F(RigidbodyTest, SleepingChildBodyStaysPutWhileItsParentBodyMoves) {
  GameObject *cart = nullptr, *piece = nullptr;
  start([&](Scene& s) {
    ground(s);
    cart = &box(s, "cart", {0, 5}, {1, 1}, BodyType2D::Kinematic);
    // The position is local to the cart: 5 - 4.5 puts the piece at a world height of 0.5, where a
    // unit box rests on the ground.
    piece = &box(s, "piece", {0, -4.5f}, {1, 1}, BodyType2D::Dynamic, false, &cart->transform());
  });
  t.frames(90);
  Rigidbody2D& rb = *piece->getComponent<Rigidbody2D>();
  // The test only means something if the body sleeps before the cart moves, hence an assertion
  // that stops it here.
  ASSERT_FALSE(rb.isAwake());
  const float restY = piece->transform().position().y;
  ASSERT_NEAR(restY, 0.5f, 0.02f);

  cart->getComponent<Rigidbody2D>()->setVelocity({2, 0});
  t.frames(60);
  EXPECT_GT(cart->transform().position().x, 1.9f);
  // The cart has gone about 2 m in that second. Taking the inherited transform change for a
  // teleport would have put the piece near x = 2.
  EXPECT_NEAR(rb.position().x, 0, 1e-3f);
  EXPECT_NEAR(piece->transform().position().x, 0, 1e-3f);
  EXPECT_NEAR(piece->transform().position().y, restY, 1e-3f);
}

}  // namespace
}  // namespace ink::test
