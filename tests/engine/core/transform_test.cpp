/*
 * Checks how transforms combine along a hierarchy and how Euler angles convert to quaternions and
 * back. The hierarchy tests build a few objects in a started scene, change local values or
 * parents, and read world values straight afterwards, so a cached matrix that missed a change
 * shows up as a wrong position. Change stamps are tested as the means of noticing such changes.
 * The Euler tests compare rotations, not angle triples, because different triples can describe the
 * same rotation.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math.h"
#include "support/test_engine.h"

namespace ink {
namespace {

constexpr float kEps = 1e-4f;

// Each axis is compared on its own, so a failure shows which one is off.
void expectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, kEps);
  EXPECT_NEAR(a.y, b.y, kEps);
  EXPECT_NEAR(a.z, b.z, kEps);
}

TEST(Transform, WorldFollowsParentPositionRotationAndScale) {
  test::TestEngine t;
  Scene& s = t.start([](Scene&) {});
  GameObject& parent = s.createObject("parent");
  GameObject& child = s.createObject("child", &parent.transform());
  parent.transform().setLocalPosition({10, 0, 0});
  parent.transform().setLocalEulerAngles({0, 0, 90});
  parent.transform().setLocalScale({2, 2, 2});
  child.transform().setLocalPosition({1, 0, 0});
  // The child's (1, 0, 0) is doubled to (2, 0, 0), turned by 90 degrees to (0, 2, 0) and then
  // moved by the parent's (10, 0, 0). Any other order of the three steps gives a different point.
  expectNear(child.transform().position(), {10, 2, 0});
  // The direction turns with the parent but keeps length 1 in spite of the scale of 2.
  expectNear(child.transform().right(), {0, 1, 0});

  // Moving the parent again must not serve a stale cached matrix.
  parent.transform().setLocalPosition({0, 0, 0});
  expectNear(child.transform().position(), {0, 2, 0});
}

TEST(Transform, MirroredParentFlipsChildX) {
  test::TestEngine t;
  Scene& s = t.start([](Scene&) {});
  GameObject& cart = s.createObject("cart");
  GameObject& piece = s.createObject("piece", &cart.transform());
  cart.transform().setLocalPosition({17, 0, 1});
  cart.transform().setLocalScale({-1, 1, 1});
  piece.transform().setLocalPosition({2, 1, 0});
  // The parent's x scale of -1 turns the local 2 into -2, and 17 - 2 = 15. The other two axes add
  // up as usual.
  expectNear(piece.transform().position(), {15, 1, 1});
  // The sign must survive in the world scale, since it is what tells a mirrored object from a
  // plain one.
  expectNear(piece.transform().lossyScale(), {-1, 1, 1});
}

TEST(Transform, SetParentKeepsWorldPlacementOrLocalValues) {
  test::TestEngine t;
  Scene& s = t.start([](Scene&) {});
  GameObject& a = s.createObject("a");
  a.transform().setLocalPosition({5, 5, 0});
  a.transform().setLocalEulerAngles({0, 0, 30});
  a.transform().setLocalScale({2, 2, 2});
  GameObject& b = s.createObject("b");
  b.transform().setPosition({6, 5, 0});
  b.transform().setEulerAngles({0, 0, 45});

  // With true, the local values are recomputed so that nothing moves in the world: the local turn
  // becomes 45 - 30 = 15 degrees and the local scale 1 / 2.
  b.transform().setParent(&a.transform(), true);
  expectNear(b.transform().position(), {6, 5, 0});
  EXPECT_NEAR(angleZ(b.transform().rotation()), 45, 1e-3);
  expectNear(b.transform().lossyScale(), {1, 1, 1});
  // An object below a parent is no longer one of the scene's roots, and -1 says so.
  EXPECT_EQ(s.rootIndex(b), -1);

  // With false, the local values stay and the world placement jumps. The local position was about
  // (0.43, -0.25, 0) under a, and that now becomes the world position.
  b.transform().setParent(nullptr, false);
  EXPECT_GE(s.rootIndex(b), 0);
  // Local values kept: the world position is now the old local one.
  expectNear(b.transform().position(), b.transform().localPosition());

  // A cycle is refused.
  a.transform().setParent(&b.transform());
  // At this point a is already below b, so this call would close a loop. It has to leave b a root,
  // because walking up the parents would otherwise never end.
  b.transform().setParent(&a.transform());
  EXPECT_EQ(b.transform().parent(), nullptr);
}

TEST(Transform, FindsChildrenByPath) {
  test::TestEngine t;
  Scene& s = t.start([](Scene&) {});
  GameObject& piece = s.createObject("piece");
  GameObject& outline = s.createObject("outline", &piece.transform());
  GameObject& check = s.createObject("checkmark", &outline.transform());
  EXPECT_EQ(piece.find("outline/checkmark"), &check);
  EXPECT_EQ(piece.find("outline"), &outline);
  // A path starts at the direct children. A name further down is not searched for.
  EXPECT_EQ(piece.find("checkmark"), nullptr);
  EXPECT_EQ(piece.find("outline/none"), nullptr);
}

TEST(Transform, ReparentingOverAndOverNeverServesAStaleWorldMatrix) {
  test::TestEngine t;
  Scene& s = t.start([](Scene&) {});
  GameObject& a = s.createObject("a");
  GameObject& b = s.createObject("b");
  a.transform().setLocalPosition({10, 0, 0});
  b.transform().setLocalPosition({0, 20, 0});
  GameObject& child = s.createObject("child");
  child.transform().setLocalPosition({1, 0, 0});
  GameObject& grandchild = s.createObject("grandchild", &child.transform());
  grandchild.transform().setLocalPosition({0, 1, 0});
  // Adding positions is enough here because neither a nor b is ever rotated or scaled.
  const auto check = [&] {
    const Transform* p = child.transform().parent();
    const Vec3 base = p ? p->position() : Vec3(0, 0, 0);
    expectNear(child.transform().position(), base + Vec3(1, 0, 0));
    expectNear(grandchild.transform().position(), base + Vec3(1, 1, 0));
    // A new object reads its matrix for the first time.
    expectNear(s.createObject("fresh", &child.transform()).transform().position(),
               base + Vec3(1, 0, 0));
  };
  for (int i = 0; i < 100; ++i) {
    // Odd moves go to a and even ones to b. The local position (1, 0, 0) is kept, so the expected
    // result depends on the current parent alone.
    child.transform().setParent(&(i % 2 ? a : b).transform(), false);
    check();
    // Stopping at the first bad move names the step that went wrong and avoids a flood of
    // follow-up failures.
    if (HasFailure()) {
      FAIL() << "between two parents, move " << i;
    }
  }
  for (int i = 0; i < 100; ++i) {
    // Histories of different lengths on both sides of every move, and moves out to the roots.
    a.transform().setLocalPosition({10.0f + i, 0, 0});
    // While a moves in every round, b moves in every third, so the two parents' stamps drift
    // apart. A cache that only compared stamps for equality could be fooled when they happen to
    // meet.
    if (i % 3 == 0) b.transform().setLocalPosition({0, 20.0f + i, 0});
    // Rounds 0 and 1 go to a, 2 and 3 to b, 4 to the roots, 5 to a again.
    child.transform().setParent(i % 5 == 4 ? nullptr : &(i % 4 < 2 ? a : b).transform(), false);
    check();
    if (HasFailure()) {
      FAIL() << "with moves in between, move " << i;
    }
  }
  // Some hundreds of changes are made in all, so the bound is generous for steady growth. A stamp
  // that doubled with each move would pass it after 14 moves.
  EXPECT_LT(grandchild.transform().stamp(), 10000u) << "a stamp grows by one per change";
}

TEST(Transform, StampBelowAnAncestorIgnoresTheAncestorsOwnMoves) {
  test::TestEngine t;
  Scene& s = t.start([](Scene&) {});
  Transform& body = s.createObject("body").transform();
  Transform& arm = s.createObject("arm", &body).transform();
  Transform& hand = s.createObject("hand", &arm).transform();
  uint64_t rel = hand.stampBelow(body);
  const uint64_t world = hand.stamp();

  body.setLocalPosition({5, 0, 0});
  // The stamp relative to body covers what lies below body, so moving body leaves it alone while
  // the world stamp grows.
  EXPECT_EQ(hand.stampBelow(body), rel);
  EXPECT_GT(hand.stamp(), world);
  for (Transform* moved : {&arm, &hand}) {
    moved->setLocalEulerAngles({0, 0, 30});
    EXPECT_GT(hand.stampBelow(body), rel) << moved->gameObject().name;
    // The value is read again after each change, so that the hand's turn is measured on its own
    // and not credited with the arm's.
    rel = hand.stampBelow(body);
  }
}

TEST(Euler, RoundTripsAndAppliesZThenXThenY) {
  const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 0, 270}, {80, 190, 5}, {350, 1, 359}};
  for (const Vec3& e : cases) {
    const Quat q = quatFromEuler(e);
    const Quat back = quatFromEuler(eulerFromQuat(q));
    // The absolute value is taken because q and -q are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
  }
  // z first, then x, then y, all about world axes: (1,0,0) -> z90 -> (0,1,0) -> x90 -> (0,0,1)
  // -> y90 -> (1,0,0).
  expectNear(quatFromEuler({90, 90, 90}) * Vec3(1, 0, 0), {1, 0, 0});
  // With y at 0 the chain stops one step earlier: z90 gives (0, 1, 0) and x90 gives (0, 0, 1).
  expectNear(quatFromEuler({90, 0, 90}) * Vec3(1, 0, 0), {0, 0, 1});
}

// Angle in degrees between two rotations, computed in double so that float rounding of the
// quaternions does not hide (or fake) a difference of a thousandth of a degree.
double degreesBetween(const Quat& a, const Quat& b) {
  // d is the rotation that leads from a to b, so equal rotations leave no imaginary part.
  const glm::dquat d = glm::inverse(glm::dquat(a)) * glm::dquat(b);
  const double im = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // A quaternion holds the sine and cosine of half the angle, hence the factor 2. atan2 stays
  // accurate for tiny angles, where acos of a value near 1 does not, and the absolute value of w
  // makes q and -q count as equal.
  return 2 * std::atan2(im, std::abs(d.w)) * 180 / 3.14159265358979323846;
}

TEST(Euler, RoundTripsCloseToStraightUpAndDown) {
  // The values close in on 90 degrees from either side of the singularity's threshold, and 270.1
  // is -89.9 written as a positive angle.
  const float pitches[] = {88, 89, 89.5f, 89.9f, 89.99f, 90, -89.9f, -89.99f, -90, 270.1f};
  const Vec2 turns[] = {{30, 20}, {200, 290}, {10, 350}};  // y, z
  for (float pitch : pitches) {
    for (const Vec2& yz : turns) {
      const Quat q = quatFromEuler({pitch, yz.x, yz.y});
      const Vec3 e = eulerFromQuat(q);
      EXPECT_LT(degreesBetween(q, quatFromEuler(e)), 1e-3)
          << pitch << " " << yz.x << " " << yz.y << " -> " << e.x << " " << e.y << " " << e.z;
      // The result is expected in the range from 0 up to 360, so -90 is looked for as 270.
      const float wanted = std::fmod(pitch + 360.0f, 360.0f);
      EXPECT_NEAR(std::remainder(e.x - wanted, 360.0f), 0.0f, 1e-3f) << pitch;
      // Looking straight up or down, turns about y and z have the same effect and only their
      // combination is defined. The conversion settles this by giving z exactly 0.
      if (std::abs(pitch) == 90) {
        EXPECT_EQ(e.z, 0.0f) << "gimbal lock puts the turn in y";
      }
      EXPECT_TRUE(e.x >= 0 && e.x < 360 && e.y >= 0 && e.y < 360 && e.z >= 0 && e.z < 360);
    }
  }
}

}  // namespace
}  // namespace ink
