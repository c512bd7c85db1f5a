/*
 * Checks point and ray queries against a fixed scene of two boxes, and the list of bodies whose
 * state is no longer finite. The fixture builds the scene before each test, and most cases compare
 * the name of the collider found, with "none" standing for a null result. Layer masks pick out one
 * box or hide it.
 */
#include <limits>

#include "physics_fixture.h"

namespace ink::test {
namespace {

constexpr uint32_t bit(int layer) {
  // Layer 5 gives 32, so ~bit(5) means every layer but 5. The layer must be from 0 to 31.
  return 1u << layer;
}

// "a": a body's box at the origin on layer 0; "b": a lone static box at (3, 0) on layer 5.
class QueryScene : public PhysicsTest {
 protected:
  void SetUp() override {
    start([&](Scene& s) {
      GameObject& a = box(s, "a", {0, 0});
      // Without gravity the box stays at the origin however many frames a test runs.
      a.getComponent<Rigidbody2D>()->setGravityScale(0);
      box(s, "b", {3, 0}, {1, 1}, BodyType2D::Static, true).setLayer(5);
    });
  }
  static std::string name(const Collider2D* c) { return c ? c->gameObject().name : "none"; }
};

TEST_F(QueryScene, OverlapPointFindsTheColliderUnderThePointOnTheMaskedLayers) {
  struct Case {
    Vec2 point;
    uint32_t mask;
    const char* expected;
  };
  // Box "a" spans -0.5 to 0.5 in x and "b" 2.5 to 3.5, so x = 1.5 lies in the gap.
  const Case cases[] = {
      {{0.2f, 0.3f}, kAllLayers, "a"}, {{3.4f, -0.4f}, kAllLayers, "b"},
      {{1.5f, 0}, kAllLayers, "none"}, {{3, 0}, ~bit(5), "none"},
      {{3, 0}, bit(5), "b"},           {{0, 0}, bit(5), "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y << " mask " << c.mask);
    EXPECT_EQ(name(world.overlapPoint(c.point, c.mask)), c.expected);
  }
}

TEST_F(QueryScene, RaycastReturnsTheNearestHitOnTheMaskedLayers) {
  // The direction has length 2, yet the distance is in world units: from -5 to the face at -0.5 is
  // 4.5.
  RaycastHit2D hit = world.raycast({-5, 0}, {2, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(name(hit.collider), "a");
  EXPECT_NEAR(hit.point.x, -0.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.x, -1, 1e-4f);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);

  // The mask hides "a", so the ray goes on to the face of "b" at 2.5, a distance of 7.5.
  hit = world.raycast({-5, 0}, {1, 0}, 100, bit(5));
  EXPECT_EQ(name(hit.collider), "b");
  EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);

  EXPECT_FALSE(world.raycast({-5, 0}, {1, 0}, 4));  // stops short
  EXPECT_FALSE(world.raycast({-5, 0}, {-1, 0}));    // points away
  EXPECT_FALSE(world.raycast({-5, 2}, {1, 0}));     // passes above
}

// A body blown up by a bad velocity is reported by its component until its scene goes.
TEST_F(QueryScene, NonFiniteBodiesAreReportedUntilTheirSceneUnloads) {
  EXPECT_TRUE(world.nonFiniteBodies().empty());
  Rigidbody2D& a = *t->activeScene().findObject("a")->getComponent<Rigidbody2D>();
  a.setVelocity({std::numeric_limits<float>::quiet_NaN(), 0});
  t.frames(2);
  // The list is compared by address, so it must hold this very component and no other.
  EXPECT_EQ(world.nonFiniteBodies(), std::vector<const Rigidbody2D*>{&a});

  t.addScene("calm", [](Scene& s) { box(s, "c", {0, 0}); });
  // The reference to "a" must not be used from here on, since its scene is unloaded.
  t->loadSceneNow(t->sceneIndex("calm"));
  t.frames(1);
  EXPECT_TRUE(world.nonFiniteBodies().empty());
}

TEST_F(QueryScene, RayFromInsideOrWithoutDirectionIsThePointQuery) {
  for (Vec2 dir : {Vec2(0, 0), Vec2(1, 0)}) {
    const RaycastHit2D hit = world.raycast({0.1f, 0.1f}, dir);
    EXPECT_EQ(name(hit.collider), "a");
    EXPECT_EQ(hit.distance, 0);
  }
  // With no direction and no collider under the point, there is no hit.
  EXPECT_FALSE(world.raycast({1.5f, 0}, {0, 0}));
}

TEST_F(QueryScene, NegativeRayLengthIsRefusedWithAMessage) {
  LogCapture log = t->log().capture();
  EXPECT_FALSE(world.raycast({-5, 0}, {1, 0}, -1));
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].level, LogLevel::Warning);
  EXPECT_NE(log.entries()[0].text.find("raycast: distance must be zero or more"),
            std::string::npos);
}

TEST_F(QueryScene, QueriesSeeTransformsMovedSinceTheLastStep) {
  t.frames(2);
  GameObject& a = *t->activeScene().findObject("a");
  // No frame runs after this move, so the queries themselves must pick up the new position and
  // give up the old one.
  a.transform().setPosition({10, 10, 0});
  EXPECT_EQ(name(world.overlapPoint({10, 10})), "a");
  EXPECT_EQ(name(world.overlapPoint({0, 0})), "none");
}

}  // namespace
}  // namespace ink::test
