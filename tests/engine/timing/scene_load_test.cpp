#include <gtest/gtest.h>

#include "timing_fixture.h"

namespace ink {
namespace {

using test::FrameGuard;
using test::Host;

Sequence ticking(Host* host, int* destroyed, int* ticks) {
  FrameGuard guard{host, destroyed};
  for (;;) {
    co_await waitSeconds(0.1);
    ++*ticks;
  }
}

// What one owner (or no owner) has running; counts what still happens after the load.
struct Set {
  int calls = 0, repeats = 0, ticks = 0, destroyed = 0, tweenSteps = 0;
  TimerHandle call, repeat, tweenCall;
  SequenceHandle sequence;
  Tween tween;
};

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
    s.sequence = sch.start(*owner, ticking(owner, &s.destroyed, &s.ticks));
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
  t.frames(1);
  GameObject& keptObject = *t->activeScene().findObject("kept");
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

  const Set localBefore = ofLocal, unownedBefore = unowned;
  t.seconds(1.0);
  for (auto [s, before] : {std::pair{&ofLocal, &localBefore}, {&unowned, &unownedBefore}}) {
    EXPECT_EQ(s->calls, before->calls);
    EXPECT_EQ(s->repeats, before->repeats);
    EXPECT_EQ(s->ticks, before->ticks);
    EXPECT_EQ(s->tweenSteps, before->tweenSteps);
  }
  EXPECT_EQ(ofKept.calls, 2);
  EXPECT_EQ(ofKept.repeats, 5);
  EXPECT_EQ(ofKept.ticks, 10);
  EXPECT_EQ(keptObject.transform().position(), Vec3(5, 0, 0));

  // An unowned call made now belongs to "b" and ends with it.
  bool fired = false;
  TimerHandle ofB = t->system<Scheduler>().delayedCall(1, [&] { fired = true; });
  t->loadScene("c");
  t.frames(1);
  EXPECT_FALSE(ofB.isActive());
  EXPECT_TRUE(ofKept.repeat.isActive());
  t.seconds(1.5);
  EXPECT_FALSE(fired);
}

}  // namespace
}  // namespace ink
