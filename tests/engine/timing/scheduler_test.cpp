/*
 * Pins down when the scheduler's delayed and repeating calls run and what ends them. Each test
 * makes calls on a fresh engine, steps whole frames by count or by seconds, and looks at what the
 * callbacks recorded. Game-time calls follow the time scale and real-time calls do not; an owner
 * passed with a call ends it when that owner is destroyed or its calls are cancelled. The later
 * tests fix the order within a pass, the cadence of repeating calls and how they catch up after a
 * long frame.
 */
#include <gtest/gtest.h>

#include "timing_fixture.h"

namespace ink {
namespace {

using test::Host;
using test::TimingEngine;

constexpr double kFrame = 1.0 / 60.0;

TEST(Scheduler, GameTimeCallHeldAtTimeScaleZeroWhileRealTimeCallFires) {
  TimingEngine t;
  double gameFiredAt = -1, realFiredAt = -1;
  t->time().setTimeScale(0);
  // No time mode is given, so this call runs on game time.
  TimerHandle game = t.scheduler().delayedCall(0.5, [&] { gameFiredAt = t.realNow(); });
  TimerHandle real = t.scheduler().delayedCall(
      0.5, [&] { realFiredAt = t.realNow(); }, TimeMode::Real);

  t.seconds(1.0);
  EXPECT_GE(realFiredAt, 0.5 - 1e-6);
  EXPECT_LT(realFiredAt, 0.5 + kFrame) << "fires in the first frame it is due";
  EXPECT_FALSE(real.isActive());
  EXPECT_EQ(gameFiredAt, -1);
  EXPECT_TRUE(game.isActive());

  t->time().setTimeScale(1);
  t.seconds(0.5);
  // One real second passed while game time stood still, then the full 0.5 s delay ran: 1.5 s on
  // the real clock.
  EXPECT_NEAR(gameFiredAt, 1.5, kFrame);
  EXPECT_FALSE(game.isActive());
}

TEST(Scheduler, CancelledCallsNeverRun) {
  TimingEngine t;
  int calls = 0, owned = 0, other = 0;
  TimerHandle h = t.scheduler().delayedCall(0.1, [&] { ++calls; });
  TimerHandle copy = h;
  t.scheduler().delayedCall(
      0.1, [&] { ++owned; }, TimeMode::Game, &t.host());
  t.scheduler().repeating(
      0, 0.1, [&] { ++owned; }, TimeMode::Game, &t.host());
  // Owned by the object, not by its Host component, so cancelAll() on the component must leave it
  // alone.
  t.scheduler().delayedCall(
      0.1, [&] { ++other; }, TimeMode::Game, &t.hostObject());
  // Two frames are about 0.033 s: enough for the repeating call's first run at 0, too short for
  // anything due at 0.1.
  t.frames(2);
  copy.cancel();
  EXPECT_FALSE(h.isActive()) << "copies of a handle share the call";
  t.scheduler().cancelAll(t.host());
  t.seconds(0.5);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(owned, 1) << "the repeating call ran once before cancelAll";
  EXPECT_EQ(other, 1) << "cancelAll takes only that owner's calls";
  h.cancel();  // again, after it ended: nothing happens
}

struct OwnerCase {
  const char* name;
  bool ownerIsObject;    // else the Host component
  bool removeComponent;  // else destroy the object
};

class OwnerDestroyed : public testing::TestWithParam<OwnerCase> {};

TEST_P(OwnerDestroyed, DropsItsCalls) {
  const OwnerCase& c = GetParam();
  TimingEngine t;
  // Both branches are cast to the common base because the conditional operator needs one type.
  const Object* owner = c.ownerIsObject ? static_cast<const Object*>(&t.hostObject())
                                        : static_cast<const Object*>(&t.host());
  int once = 0, repeats = 0, unowned = 0;
  TimerHandle a = t.scheduler().delayedCall(
      0.1, [&] { ++once; }, TimeMode::Game, owner);
  TimerHandle b = t.scheduler().repeating(
      0, 0.05, [&] { ++repeats; }, TimeMode::Real, owner);
  t.scheduler().delayedCall(0.1, [&] { ++unowned; });
  // The immediate repeat runs in this frame, while the delayed call still has to wait for 0.1 s.
  t.frames(1);
  ASSERT_EQ(repeats, 1);

  // Asked between frames: the owner lives on through the next frame, but its calls stop now.
  if (c.removeComponent)
    t->destroy(t.host());
  else
    t->destroy(t.hostObject());
  // No frame has run since destroy(), so the handle must turn inactive from the request alone.
  EXPECT_FALSE(a.isActive());
  t.seconds(0.5);
  EXPECT_EQ(once, 0);
  EXPECT_EQ(repeats, 1);
  EXPECT_FALSE(b.isActive());
  EXPECT_EQ(unowned, 1);
}

INSTANTIATE_TEST_SUITE_P(Owners, OwnerDestroyed,
                         testing::Values(OwnerCase{"ComponentRemoved", false, true},
                                         OwnerCase{"ObjectOfComponentDestroyed", false, false},
                                         OwnerCase{"Object", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Scheduler, RepeatingCallKeepsItsCadenceWithoutDrift) {
  TimingEngine t;
  std::vector<double> at;
  t.scheduler().repeating(0.1, 0.21, [&] { at.push_back(t.now()); });
  t.seconds(4.0);
  // Due at 0.1 + 0.21k: 60 Hz frames do not divide 0.21 s, so each call is a little late, and
  // the next must still be due from when this one was due.
  ASSERT_EQ(at.size(), 19u);
  for (size_t k = 0; k < at.size(); ++k) {
    const double due = 0.1 + 0.21 * static_cast<double>(k);
    EXPECT_GE(at[k], due - 1e-6) << k;
    // Timing each call from the previous firing would stretch 0.21 s to 13 whole frames, about
    // 0.217 s, and leave the last call some 0.12 s late. The count would still be 19, so this
    // bound is what catches drift.
    EXPECT_LT(at[k], due + kFrame) << k;
  }
}

TEST(Scheduler, RepeatingCallCatchesUpOneCallPerFrameAfterALongFrame) {
  TimingEngine t;
  std::vector<int64_t> frames;
  t.scheduler().repeating(
      0, 0.25, [&] { frames.push_back(t->time().frameCount()); }, TimeMode::Real);
  t.frames(1);
  t.frames(1, 1.0f);  // due at 0.25, 0.5, 0.75 and 1.0 by the end of this frame
  t.frames(6, 0.001f);
  // Frame 0 has the immediate call. The long frame 1 leaves four calls due, which are paid off one
  // per frame in frames 1 to 4; the next is due at 1.25, after the short frames end.
  EXPECT_EQ(frames, (std::vector<int64_t>{0, 1, 2, 3, 4}));
}

TEST(Scheduler, RepeatingCallWithZeroIntervalRunsOncePerFrame) {
  TimingEngine t;
  int calls = 0;
  // With a zero interval the next call is due at once, so the pass must not keep running it within
  // the same frame.
  t.scheduler().repeating(0, 0, [&] { ++calls; });
  t.frames(5);
  EXPECT_EQ(calls, 5);
}

TEST(Scheduler, CallbacksMayScheduleAndCancelDuringAPass) {
  TimingEngine t;
  std::vector<std::string> log;
  // Captured by reference and assigned below, so the callbacks see the real handles by the time
  // they run.
  TimerHandle later, self;
  t.scheduler().delayedCall(0, [&] {
    log.push_back("first");
    later.cancel();  // due in this same pass, after this call
    t.scheduler().delayedCall(
        0, [&] { log.push_back("made in pass:" + std::to_string(t->time().frameCount())); });
  });
  later = t.scheduler().delayedCall(0, [&] { log.push_back("cancelled"); });
  self = t.scheduler().repeating(0, 0, [&] {
    log.push_back("self");
    self.cancel();
  });
  t.frames(3);
  // The call made during the pass of frame 0 waits for frame 1 even with no delay, and the third
  // frame shows that nothing runs twice.
  EXPECT_EQ(log, (std::vector<std::string>{"first", "self", "made in pass:1"}));
}

}  // namespace
}  // namespace ink
