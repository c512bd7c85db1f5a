/*
 * Runs tweens in a test engine and checks the values they write, the frame they finish on and the
 * ways they can end early. Each test starts a tween through Tweens, usually keeps its handle,
 * advances the engine and then looks at the target and at the counts its callbacks left. The
 * counts of frames rest on 60 frames to the second, so 30 frames are half a second. Values on the
 * way are compared with a tolerance, while end values are mostly compared exactly, because a
 * finished tween must land on its target. A tween that finishes calls onComplete; one that is
 * killed does so only when asked to complete, and one whose target is gone does not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/timing/ease.h"
#include "timing_fixture.h"

namespace ink {
namespace {

using test::Host;
using test::TimingEngine;

using Journal = std::vector<std::string>;

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

TEST(Ease, Values) {
  // OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375. InOutQuad joins two halves: 2 * 0.25 * 0.25 =
  // 0.125 on the way in, and 1 - 0.125 = 0.875 at 0.75.
  const EaseCase cases[] = {
      {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},     {Ease::OutQuad, 0.25f, 0.4375f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InOutQuad, 0.5f, 0.5f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(applyEase(c.ease, c.t), c.expected, 1e-6f)
        << static_cast<int>(c.ease) << " " << c.t;
  for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad}) {
    // The ends are exact, without a tolerance, since an ease that only came close to 1 would leave
    // a tween beside its target.
    EXPECT_EQ(applyEase(e, 0), 0);
    EXPECT_EQ(applyEase(e, 1), 1);
    EXPECT_EQ(applyEase(e, 1.5f), 1) << "past the end stays at the end";
  }
}

TEST(Tweens, MoveFollowsOutQuadByDefaultAndLandsOnTheTarget) {
  TimingEngine t;
  GameObject& go = t.object("mover");
  go.transform().setPosition({2, 1, 0});
  Tween tw = t.tweens().move(go.transform(), {10, 5, 0}, 1.0f);
  t.frames(30);  // half of the second
  // OutQuad at half time has covered three quarters of the way.
  EXPECT_NEAR(go.transform().position().x, 2 + 8 * 0.75f, 1e-3f);
  EXPECT_NEAR(go.transform().position().y, 1 + 4 * 0.75f, 1e-3f);
  EXPECT_TRUE(tw.isActive());
  t.frames(30);
  // Exact on the thirtieth frame of the second half: rounding gathered on the way must not show in
  // the final position.
  EXPECT_EQ(go.transform().position(), Vec3(10, 5, 0));
  EXPECT_FALSE(tw.isActive());
}

TEST(Tweens, MoveLocalAndMoveYSetOnlyTheirPart) {
  TimingEngine t;
  GameObject& parent = t.object("parent");
  parent.transform().setPosition({100, 0, 0});
  GameObject& child = t.scene().createObject("child", &parent.transform());
  // The target is in the parent's space: local (1, 2, 0) under a parent at x = 100 ends at world x
  // = 101.
  t.tweens().moveLocal(child.transform(), {1, 2, 0}, 0.5f).setEase(Ease::Linear);
  GameObject& faller = t.object("faller");
  t.tweens().moveY(faller.transform(), -4, 0.5f);
  for (int i = 0; i < 30; ++i) {
    // Something else moves x meanwhile; moveY leaves it alone.
    faller.transform().setPosition(faller.transform().position() + Vec3(0.1f, 0, 0));
    t.frames(1);
  }
  EXPECT_EQ(child.transform().localPosition(), Vec3(1, 2, 0));
  EXPECT_NEAR(child.transform().position().x, 101, 1e-4f);
  EXPECT_EQ(faller.transform().position().y, -4);
  // Thirty nudges of 0.1 add up to 3. A moveY that wrote back the x it started with would wipe
  // them out.
  EXPECT_NEAR(faller.transform().position().x, 3, 1e-4f);
}

TEST(Tweens, BlendableMovesAddUpOnOneObject) {
  TimingEngine t;
  GameObject& go = t.object("go");
  go.transform().setPosition({1, 1, 0});
  // Each tween may add only its own share of movement. If either wrote a whole position worked out
  // from its own start, it would undo the other's part.
  t.tweens().blendableMoveBy(go.transform(), {2, 0, 0}, 0.5f);
  t.tweens().blendableMoveBy(go.transform(), {0, 3, 0}, 1.0f).setEase(Ease::InQuad);
  t.frames(30);
  EXPECT_NEAR(go.transform().position().x, 3, 1e-4f);
  // The second tween is half way through its second, where InQuad gives 0.25, so y has gained
  // 0.75. The first has already ended, and its x must stay while the other runs on.
  EXPECT_NEAR(go.transform().position().y, 1 + 3 * 0.25f, 1e-4f);
  t.frames(30);
  EXPECT_NEAR(go.transform().position().x, 3, 1e-4f);
  EXPECT_NEAR(go.transform().position().y, 4, 1e-4f);
}

TEST(Tweens, RotateReachesTheTargetAngle) {
  TimingEngine t;
  GameObject& go = t.object("go");
  go.transform().setEulerAngles({0, 0, 10});
  t.tweens().rotate(go.transform(), {0, 0, 90}, 0.5f).setEase(Ease::Linear);
  t.frames(15);
  // Half way from 10 to 90 degrees, with a linear ease, is 50.
  EXPECT_NEAR(angleZ(go.transform().rotation()), 50, 1e-2f);
  t.frames(15);
  EXPECT_NEAR(angleZ(go.transform().rotation()), 90, 1e-4f);
}

struct PunchCase {
  float elasticity;
  bool swingsBackPastStart;
};

class PunchScale : public testing::TestWithParam<PunchCase> {};

TEST_P(PunchScale, SwingsAndEndsExactlyAtTheStartScale) {
  TimingEngine t;
  GameObject& go = t.object("go");
  // The scale differs on each axis and is not 1 on x or y, so a punch that ended at a scale of 1,
  // or copied one axis to another, would be caught.
  const Vec3 start(1.25f, 0.8f, 1);
  go.transform().setLocalScale(start);
  Tween tw =
      t.tweens().punchScale(go.transform(), {0.5f, 0.5f, 0}, 0.5f, 10, GetParam().elasticity);
  float high = start.x, low = start.x;
  // Half a second is 30 frames. The loop stops one short, so the last frame can be checked on its
  // own for the exact return to the start.
  for (int i = 0; i < 29; ++i) {
    t.frames(1);
    high = std::max(high, go.transform().localScale().x);
    low = std::min(low, go.transform().localScale().x);
    EXPECT_EQ(go.transform().localScale().z, 1);
  }
  EXPECT_GT(high, start.x + 0.3f) << "a visible swing out";
  // At elasticity 1 the swings back go past the start, so x must fall below 1.25 - 0.15 = 1.1. At
  // 0 they come back no further than the start, so x may not go under 1.25 at all.
  if (GetParam().swingsBackPastStart)
    EXPECT_LT(low, start.x - 0.15f);
  else
    EXPECT_GE(low, start.x);
  t.frames(1);
  EXPECT_EQ(go.transform().localScale(), start);
  EXPECT_FALSE(tw.isActive());
}

INSTANTIATE_TEST_SUITE_P(Elasticity, PunchScale,
                         testing::Values(PunchCase{1, true}, PunchCase{0, false}));

TEST(PunchOffset, DecaysToZero) {
  const PunchDef def{{1, 0, 0}, 1.0f, 6, 1};
  EXPECT_EQ(punchOffset(def, 0), Vec3(0));
  EXPECT_EQ(punchOffset(def, 1), Vec3(0));
  // Six swings of a twelfth of the time each: peaks at odd twelfths, shrinking.
  float last = 2;
  for (int k = 1; k < 12; k += 2) {
    // Swings can go to either side of zero, so their sizes are compared. The starting bound of 2
    // is above the punch of 1 and lets the first peak pass.
    const float peak = std::abs(punchOffset(def, static_cast<float>(k) / 12).x);
    EXPECT_LT(peak, last) << k;
    last = peak;
  }
}

TEST(Tweens, ShakeJumpsAboutTheStartAndEndsExactlyThere) {
  const Vec3 start(3, 4, 5);
  // Builds a whole new engine for each run, so that the seed alone decides the shake and nothing
  // is carried over from the run before.
  auto run = [&](uint64_t seed) {
    test::TestEngine t(seed);
    registerTimingSystems(t.engine());
    GameObject& go = t.start([](Scene&) {}).createObject("go");
    go.transform().setLocalPosition(start);
    Tween tw = t->system<Tweens>().shakePosition(go.transform(), 0.5f, 2.0f);
    std::vector<Vec3> trace;
    for (int i = 0; i < 30; ++i) {
      t.frames(1);
      trace.push_back(go.transform().localPosition());
    }
    EXPECT_FALSE(tw.isActive());
    return trace;
  };
  const std::vector<Vec3> a = run(7);
  float largest = 0, lateLargest = 0;
  bool turnsBack = false;  // jitters about the start rather than swinging to one side
  // Leaves out the last frame, which lies exactly on the start and is checked by itself below.
  for (size_t i = 0; i + 1 < a.size(); ++i) {
    const Vec3 d = a[i] - start;
    // A negative dot product means this offset points away from the first one, across the start.
    turnsBack = turnsBack || glm::dot(d, a[0] - start) < 0;
    // The strength of 2 bounds each axis, not the length, so a diagonal offset may be up to about
    // 2.83 long. The slack covers the rounding from subtracting the start.
    EXPECT_LE(std::abs(d.x), 2.0f + 1e-4f);
    EXPECT_LE(std::abs(d.y), 2.0f + 1e-4f);
    EXPECT_EQ(d.z, 0);
    largest = std::max(largest, glm::length(d));
    // Index 22 is frame 23, about 0.38 s into the half second, so only the last part of the shake
    // counts as late.
    if (i >= 22) lateLargest = std::max(lateLargest, glm::length(d));
  }
  EXPECT_GT(largest, 1.0f);
  EXPECT_TRUE(turnsBack);
  EXPECT_LT(lateLargest, 0.5f * largest) << "fades out";
  EXPECT_EQ(a.back(), start);
  EXPECT_EQ(run(7), a) << "the same seed shakes the same way";
  EXPECT_NE(run(8), a);
}

TEST(Tweens, SnappedShakeMovesByWholeUnits) {
  TimingEngine t;
  GameObject& go = t.object("go");
  // The start is off the whole units on purpose: snapping has to round the offset, because
  // rounding the position would leave offsets such as 0.5. Both fractions are exact in binary, so
  // the differences below can be compared exactly.
  go.transform().setLocalPosition({0.5f, 0.25f, 0});
  t.tweens().shakePosition(go.transform(), 0.5f, 3.0f, 10, 90, true);
  for (int i = 0; i < 29; ++i) {
    t.frames(1);
    const Vec3 d = go.transform().localPosition() - Vec3(0.5f, 0.25f, 0);
    EXPECT_EQ(d.x, std::round(d.x));
    EXPECT_EQ(d.y, std::round(d.y));
  }
}

TEST(Tweens, DelayReadsTheStartWhenItBeginsAndCompletesAfterTheLastUpdate) {
  TimingEngine t;
  float value = 0;
  std::vector<float> updates;  // the value at each onUpdate; NaN marks onComplete
  Tween tw = t.tweens()
                 .floatTo([&] { return value; }, [&](float v) { value = v; }, 10, 0.5f)
                 .setDelay(0.5f)
                 .setEase(Ease::Linear)
                 .onUpdate([&] { updates.push_back(value); })
                 .onComplete([&] { updates.push_back(std::nanf("")); });
  // The delay is 30 frames long; this stops one frame before its end.
  t.frames(29);
  EXPECT_TRUE(updates.empty()) << "nothing during the delay";
  value = 4;  // the tween starts from wherever the value is when the delay ends
  t.frames(1);
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_NEAR(updates[0], 4, 1e-4f);
  t.frames(15);
  // 15 of the 30 frames have passed, so the value is half way from 4 to 10. Had the start been
  // read when the tween was made, it would be half way from 0, at 5.
  EXPECT_NEAR(value, 7, 1e-3f);
  t.frames(15);
  // One update as the delay ends, then 15 and 15 more, make 31; the NaN of the completion is the
  // 32nd entry.
  ASSERT_EQ(updates.size(), 32u) << "an update every frame from the start, then the completion";
  // Stops before the NaN, which has no order among numbers and so cannot take part in a sorted
  // check.
  EXPECT_TRUE(std::is_sorted(updates.begin(), updates.end() - 1));
  EXPECT_EQ(updates[30], 10) << "the last update is on the end value";
  EXPECT_TRUE(std::isnan(updates[31])) << "completion comes after it";
  EXPECT_EQ(value, 10);
  EXPECT_FALSE(tw.isActive());
  t.frames(5);
  EXPECT_EQ(updates.size(), 32u) << "nothing after completion";
}

TEST(Tweens, IgnoringTheTimeScaleRunsAtTimeScaleZero) {
  TimingEngine t;
  GameObject& a = t.object("a");
  GameObject& b = t.object("b");
  t->time().setTimeScale(0);
  t.tweens().move(a.transform(), {1, 0, 0}, 0.5f).setIgnoreTimeScale(true);
  // The same move on scaled time is the contrast: at scale 0 it must not leave its start.
  t.tweens().move(b.transform(), {1, 0, 0}, 0.5f);
  bool called = false;
  t.tweens().delayedCall(0.25, [&] { called = true; });
  t.seconds(1);
  EXPECT_EQ(a.transform().position().x, 1);
  EXPECT_EQ(b.transform().position().x, 0);
  EXPECT_TRUE(called) << "the tweens' delayed call counts real time by default";
}

TEST(Tweens, DestroyedTargetKillsTheTweenWithoutCallbacks) {
  TimingEngine t;
  GameObject& go = t.object("go");
  Host& host = go.addComponent<Host>();
  int updates = 0, completes = 0;
  Tween move =
      t.tweens().move(go.transform(), {5, 0, 0}, 1.0f).onUpdate([&] { ++updates; }).onComplete([&] {
        ++completes;
      });
  float alpha = 1;
  // This tween writes through two lambdas and has no object to watch. The host passed last ties it
  // to a component, so that it ends when that component's object is destroyed.
  Tween fade = t.tweens()
                   .fadeAlpha([&] { return alpha; }, [&](float a) { alpha = a; }, 0, 1.0f, &host)
                   .onComplete([&] { ++completes; });
  t.frames(10);
  const int before = updates;
  const float alphaBefore = alpha;
  const Vec3 at = go.transform().position();
  t->destroy(go);
  // Both handles must report the end straight after destroy(), before another frame has run.
  EXPECT_FALSE(move.isActive());
  EXPECT_FALSE(fade.isActive());
  // On a live target kill(true) would jump to the end and call onComplete; here it may do neither.
  move.kill(true);  // the object is still there until the frame ends, but counts as gone
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(go.transform().position(), at);
  t.seconds(2);
  EXPECT_EQ(updates, before);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(alpha, alphaBefore);
}

struct KillCase {
  const char* name;
  bool complete;
  bool all;  // killAll on the target rather than the handle
};

class Kill : public testing::TestWithParam<KillCase> {};

TEST_P(Kill, StopsOrCompletes) {
  const KillCase& c = GetParam();
  TimingEngine t;
  GameObject& go = t.object("go");
  GameObject& other = t.object("other");
  int completes = 0;
  Tween tw = t.tweens().move(go.transform(), {4, 0, 0}, 1.0f).onComplete([&] { ++completes; });
  // Tweens another object, so the kills below must prove that they reach only their own target:
  // killAll has to report 1, not 2.
  Tween untouched = t.tweens().move(other.transform(), {4, 0, 0}, 1.0f);
  t.frames(30);
  const float mid = go.transform().position().x;
  if (c.all)
    EXPECT_EQ(t.tweens().killAll(go, c.complete), 1);
  else
    tw.kill(c.complete);
  EXPECT_FALSE(tw.isActive());
  // Completing puts the object on the end value at once, without waiting for a frame; a plain kill
  // leaves it where it was.
  EXPECT_EQ(go.transform().position().x, c.complete ? 4 : mid);
  EXPECT_EQ(completes, c.complete ? 1 : 0);
  // With the 30 frames before, this goes past the full second: a tween still alive would move or
  // complete, and the untouched one must arrive.
  t.frames(40);
  EXPECT_EQ(go.transform().position().x, c.complete ? 4 : mid);
  EXPECT_EQ(completes, c.complete ? 1 : 0);
  EXPECT_EQ(other.transform().position().x, 4);
}

INSTANTIATE_TEST_SUITE_P(Kills, Kill,
                         testing::Values(KillCase{"Handle", false, false},
                                         KillCase{"HandleComplete", true, false},
                                         KillCase{"All", false, true},
                                         KillCase{"AllComplete", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Tweens, CallbacksMayKillAndStartTweens) {
  TimingEngine t;
  GameObject& go = t.object("go");
  float v = 0;
  // Declared ahead of the callback that assigns it. The callbacks hold references to these
  // handles, so the handles have to outlive the frames that run them.
  Tween second;
  Tween first = t.tweens().floatFromTo([&](float x) { v = x; }, 0, 1, 0.1f).onComplete([&] {
    // Chained from the completion: a new tween and a kill of itself, which is already over.
    second = t.tweens().move(go.transform(), {1, 0, 0}, 0.1f);
    first.kill(true);
  });
  // The lambda names the very variable it initialises, so it must not run before a later frame,
  // when the handle has been stored. The kill then comes from inside the tween's own update.
  Tween selfKill = t.tweens().floatFromTo([](float) {}, 0, 1, 1).onUpdate([&] { selfKill.kill(); });
  t.seconds(0.1);
  EXPECT_EQ(v, 1);
  EXPECT_FALSE(selfKill.isActive());
  // The chained move starts on the frame the first tween ends, so it has its whole 0.1 s ahead of
  // it.
  EXPECT_TRUE(second.isActive());
  t.seconds(0.2);
  EXPECT_EQ(go.transform().position().x, 1);
}

TEST(Tweens, IntToRoundsEachStep) {
  TimingEngine t;
  int v = 0;
  std::vector<int> seen;
  t.tweens()
      .intTo([&] { return v; },
             [&](int x) {
               v = x;
               seen.push_back(x);
             },
             3, 0.1f)
      .setEase(Ease::Linear);
  t.frames(6);
  // The six frames give 0.5, 1, 1.5, 2, 2.5 and 3. Rounding makes them 1, 1, 2, 2, 3, 3, where
  // cutting off the fraction would give 0, 1, 1, 2, 2, 3.
  EXPECT_EQ(seen, (std::vector<int>{1, 1, 2, 2, 3, 3}));
}

TEST(Tweens, FieldOfViewEasesFromItsValueWhenItBegins) {
  TimingEngine t;
  Camera& cam = t.object("cam").addComponent<Camera>();
  cam.setFieldOfView(50);
  int completes = 0;
  t.tweens().fieldOfView(cam, 25, 0.5f).setEase(Ease::Linear).setDelay(0.25f).onComplete([&] {
    ++completes;
  });
  t.seconds(0.2);
  EXPECT_EQ(cam.fieldOfView(), 50) << "held through the delay";
  cam.setFieldOfView(75);
  t.seconds(0.3);
  // 0.5 s in all is 0.25 s past the delay. A start read when the tween was made would give 37.5
  // here, half way from 50 to 25.
  EXPECT_NEAR(cam.fieldOfView(), 50, 1e-3f) << "halfway from 75 to 25";
  t.seconds(0.25);
  EXPECT_EQ(cam.fieldOfView(), 25);
  EXPECT_EQ(completes, 1);
}

enum class CameraEnd { RemoveCamera, DestroyObject, KillAll, SceneLoad };

struct CameraEndCase {
  const char* name;
  CameraEnd how;
};

class FieldOfViewEnding : public testing::TestWithParam<CameraEndCase> {};

TEST_P(FieldOfViewEnding, EndsWithItsCameraWithoutCallbacks) {
  TimingEngine t;
  // An empty scene to go to, used only by the SceneLoad case.
  t.addScene("next", [](Scene&) {});
  Camera& cam = t.object("cam").addComponent<Camera>();
  int updates = 0, completes = 0;
  Tween tw = t.tweens().fieldOfView(cam, 25, 1.0f).onUpdate([&] { ++updates; }).onComplete([&] {
    ++completes;
  });
  t.frames(10);
  ASSERT_EQ(updates, 10);
  switch (GetParam().how) {
    case CameraEnd::RemoveCamera:
      t->destroy(cam);
      break;
    case CameraEnd::DestroyObject:
      t->destroy(cam.gameObject());
      break;
    case CameraEnd::KillAll:
      // The camera component itself is the target here, not the object that carries it.
      EXPECT_EQ(t.tweens().killAll(cam), 1);
      break;
    case CameraEnd::SceneLoad:
      t->loadScene("next");
      break;
  }
  // The camera may be freed from here on: the sanitizers catch a tween that still sets it.
  t.seconds(1.5);
  // The 1.5 s are longer than the whole tween, so one that had outlived its camera would have
  // finished by now and been counted.
  EXPECT_FALSE(tw.isActive());
  EXPECT_LE(updates, 11) << "at most the frame in which the end was asked";
  EXPECT_EQ(completes, 0);
}

INSTANTIATE_TEST_SUITE_P(Endings, FieldOfViewEnding,
                         testing::Values(CameraEndCase{"CameraRemoved", CameraEnd::RemoveCamera},
                                         CameraEndCase{"ObjectDestroyed", CameraEnd::DestroyObject},
                                         CameraEndCase{"KillAll", CameraEnd::KillAll},
                                         CameraEndCase{"SceneLoad", CameraEnd::SceneLoad}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ink
