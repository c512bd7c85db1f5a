/*
 * Checks what a scene load does to timers, tweens and sequences, depending on who owns them. The
 * first test starts the same set of work for an object of the old scene, for a persistent object
 * and for no owner, loads another scene, and compares handles and counters before and after. The
 * second has a component schedule more work while its scene is being torn down, and expects that
 * work to be refused unless its owner persists. The callbacks write into structs that live in the
 * test body, so the counts can still be read after the scene objects are freed.
 */
#include <gtest/gtest.h>

#include "engine/core/fields.h"
#include "timing_fixture.h"

namespace ink {
namespace {

using test::FrameGuard;
using test::Host;

// Never returns by itself, so the guard can only go when the coroutine frame is destroyed; that
// makes destroyed a count of frames released.
Sequence ticking(Host* host, int* destroyed, int* ticks) {
  FrameGuard guard{host, destroyed};
  for (;;) {
    co_await waitSeconds(0.1);
    ++*ticks;
  }
}

// What one owner (or no owner) has running; counts what still happens after the load.
struct Set {
  // Both delayed calls, the scheduler's and the tween system's, add to calls, so a set that runs
  // to its end reaches 2.
  int calls = 0, repeats = 0, ticks = 0, destroyed = 0, tweenSteps = 0;
  TimerHandle call, repeat, tweenCall;
  SequenceHandle sequence;
  Tween tween;
};

// The callbacks hold s by reference, so the Set must outlive the engine's use of them. A null
// owner means unowned work; a sequence cannot be started without an owner, so that handle keeps
// its default state.
void startAll(test::TestEngine& t, Set& s, Host* owner) {
  Scheduler& sch = t->system<Scheduler>();
  Tweens& tw = t->system<Tweens>();
  s.call = sch.delayedCall(
      0.5, [&s] { ++s.calls; }, TimeMode::Game, owner);
  s.repeat = sch.repeating(
      0.2, 0.2, [&s] { ++s.repeats; }, TimeMode::Real, owner);
  s.tweenCall = tw.delayedCall(
      0.5, [&s] { ++s.calls; }, true, owner);
  if (owner) {
    s.sequence = sch.start(*owner, ticking, owner, &s.destroyed, &s.ticks);
    // The tween moves the owner's own transform, which ties it to that object without an owner
    // argument.
    s.tween = tw.move(owner->transform(), {5, 0, 0}, 1.0f).onUpdate([&s] { ++s.tweenSteps; });
  } else {
    s.tween = tw.floatFromTo([](float) {}, 0, 1, 1.0f).onUpdate([&s] { ++s.tweenSteps; });
  }
}

TEST(SceneLoad, EndsWhatBelongsToTheOldSceneAndKeepsWhatPersists) {
  test::TestEngine t;
  registerTimingSystems(t.engine());
  t.addScene("a", [](Scene& s) {
    s.createObject("local").addComponent<Host>();
    s.createObject("kept").addComponent<Host>();
  });
  t.addScene("b", [](Scene&) {});
  t.addScene("c", [](Scene&) {});
  t->loadSceneNow(0);
  // Runs a frame in scene "a" before its objects are looked up and given work.
  t.frames(1);
  GameObject& keptObject = *t->activeScene().findObject("kept");
  // Has to come before the load, which otherwise would take this object with the rest of "a".
  t->dontDestroyOnLoad(keptObject);
  Host* local = t->activeScene().findObject("local")->getComponent<Host>();
  Host* kept = keptObject.getComponent<Host>();

  Set ofLocal, ofKept, unowned;
  startAll(t, ofLocal, local);
  startAll(t, ofKept, kept);
  startAll(t, unowned, nullptr);
  t.frames(1);
  ASSERT_EQ(ofLocal.tweenSteps, 1);

  t->loadScene("b");
  t.frames(1);  // the load happens at the end of this frame
  EXPECT_EQ(ofLocal.destroyed, 1) << "ended before its owner went, not leaked";
  for (Set* s : {&ofLocal, &unowned}) {
    EXPECT_FALSE(s->call.isActive());
    EXPECT_FALSE(s->repeat.isActive());
    EXPECT_FALSE(s->tweenCall.isActive());
    EXPECT_FALSE(s->sequence.isRunning());
    EXPECT_FALSE(s->tween.isActive());
  }
  EXPECT_TRUE(ofKept.call.isActive());
  EXPECT_TRUE(ofKept.repeat.isActive());
  EXPECT_TRUE(ofKept.tweenCall.isActive());
  EXPECT_TRUE(ofKept.sequence.isRunning());
  EXPECT_TRUE(ofKept.tween.isActive());

  // Snapshots are taken after the load, since the frame that ended with it could still step the
  // old work.
  const Set localBefore = ofLocal, unownedBefore = unowned;
  t.seconds(1.0);
  for (auto [s, before] : {std::pair{&ofLocal, &localBefore}, {&unowned, &unownedBefore}}) {
    EXPECT_EQ(s->calls, before->calls);
    EXPECT_EQ(s->repeats, before->repeats);
    EXPECT_EQ(s->ticks, before->ticks);
    EXPECT_EQ(s->tweenSteps, before->tweenSteps);
  }
  // 62 frames at 60 Hz have passed since startAll(), about 1.03 s: both 0.5 s calls are done, the
  // 0.2 s repeat came due at 0.2, 0.4, 0.6, 0.8 and 1.0, and the 0.1 s wait ended ten times.
  EXPECT_EQ(ofKept.calls, 2);
  EXPECT_EQ(ofKept.repeats, 5);
  EXPECT_EQ(ofKept.ticks, 10);
  // The one-second move has also ended, exactly on its target.
  EXPECT_EQ(keptObject.transform().position(), Vec3(5, 0, 0));

  // An unowned call made now belongs to "b" and ends with it.
  bool fired = false;
  TimerHandle ofB = t->system<Scheduler>().delayedCall(1, [&] { fired = true; });
  t->loadScene("c");
  t.frames(1);
  EXPECT_FALSE(ofB.isActive());
  EXPECT_TRUE(ofKept.repeat.isActive());
  // Goes well past the one second at which the call would have been due.
  t.seconds(1.5);
  EXPECT_FALSE(fired);
}

// What a Leaver scheduled while its scene was torn down; kept outside it, since it is freed.
struct Scheduled {
  std::vector<TimerHandle> calls;
  std::vector<Tween> tweens;
  std::vector<SequenceHandle> sequences;
  int ran = 0;  // callbacks of the Leaver that ran
  // Calls made by the Leaver but owned by the keeper; these are expected to run.
  int keptCalls = 0;
};

Sequence bumps(Scheduled* out, int* hits) {
  co_await waitSeconds(0.1);
  ++out->ran;
  ++*hits;
}

// Runs fn from its destructor, so a coroutine holding one can act at the moment its frame is
// destroyed.
struct AtEnd {
  std::function<void()> fn;
  ~AtEnd() { fn(); }
};

// The loop has no exit, so atEnd runs only when the sequence is stopped and its frame destroyed,
// here in the middle of the scene load.
Sequence runsUntilStopped(std::function<void()> atEnd) {
  AtEnd end{std::move(atEnd)};
  for (;;)
    co_await waitNextFrame();
}

// Schedules calls, tweens and a sequence that touch itself, and one call for a persistent
// keeper: from its onDestroy, and from the end of a sequence that the load stops.
struct Leaver : ComponentT<Leaver> {
  static constexpr const char* kTypeName = "TimingLeaver";
  Scheduled* out = nullptr;
  Host* keeper = nullptr;
  int hits = 0;
  float value = 0;
  void start() override {
    engine().system<Scheduler>().start(*this, runsUntilStopped, [this] { scheduleAll(); });
  }
  void onDestroy() override { scheduleAll(); }
  void scheduleAll() {
    Scheduler& sch = engine().system<Scheduler>();
    Tweens& tw = engine().system<Tweens>();
    // Copied to a local so that the keeper's call below can capture it without this; that call
    // runs after the Leaver is freed.
    Scheduled* o = out;
    // Counts in the outside struct first and then touches the Leaver, so a call that wrongly ran
    // is both counted and a use of freed memory.
    auto bump = [this, o] {
      ++o->ran;
      ++hits;
    };
    out->calls.push_back(sch.delayedCall(0.1, bump));
    out->calls.push_back(sch.repeating(0, 0.1, bump, TimeMode::Real));
    out->calls.push_back(sch.delayedCall(0.1, bump, TimeMode::Game, this));
    out->calls.push_back(tw.delayedCall(0.1, bump));
    out->tweens.push_back(tw.floatTo([this] { return value; },
                                     [this, o](float v) {
                                       ++o->ran;
                                       value = v;
                                     },
                                     1, 0.5f));
    out->tweens.push_back(tw.move(transform(), {1, 0, 0}, 0.5f).onComplete(bump));
    out->sequences.push_back(sch.start(*this, bumps, out, &hits));
    // Owned by the persistent keeper, so it must survive the teardown in which it is made.
    sch.delayedCall(
        0.1, [o] { ++o->keptCalls; }, TimeMode::Game, keeper);
  }
};

TEST(SceneLoad, WhatTheOldSceneSchedulesWhileTornDownNeverRuns) {
  test::TestEngine t;
  registerTimingSystems(t.engine());
  Scheduled out;
  t.addScene("a", [&](Scene& s) {
    Host& keeper = s.createObject("kept").addComponent<Host>();
    Leaver& l = s.createObject("leaver").addComponent<Leaver>();
    l.out = &out;
    l.keeper = &keeper;
  });
  t.addScene("b", [](Scene&) {});
  t->loadSceneNow(0);
  t->dontDestroyOnLoad(*t->activeScene().findObject("kept"));
  t.frames(1);

  // Capturing starts before the load, because the refusals are logged during it.
  LogCapture log(t->log());
  t->loadScene("b");
  t.frames(1);
  EXPECT_TRUE(log.contains("delayed call not started: its scene is being unloaded"));
  EXPECT_TRUE(log.contains("sequence not started: its scene is being unloaded"));
  // Under the sanitizers a call that ran would read the freed Leaver.
  t.seconds(1.0);
  for (const TimerHandle& c : out.calls)
    EXPECT_FALSE(c.isActive());
  for (const Tween& tw : out.tweens)
    EXPECT_FALSE(tw.isActive());
  for (const SequenceHandle& sq : out.sequences)
    EXPECT_FALSE(sq.isRunning());
  EXPECT_EQ(out.ran, 0);
  // scheduleAll() ran twice, once from the stopped sequence and once from onDestroy(), and each
  // run made one call for the keeper.
  EXPECT_EQ(out.keptCalls, 2) << "a persistent owner's call is not of the old scene";
}

}  // namespace
}  // namespace ink
