/*
 * Exercises coroutine sequences from start to end: which frame phase a wait resumes in, what stops
 * a sequence, how nested ones and exceptions pass through, and how long arguments are kept. A
 * sequence runs at once inside start() up to its first wait, and the scheduler's later passes
 * resume it. The coroutines write to flags, counters or a journal owned by the test, which then
 * steps frames and compares. Guards inside the coroutines count destroyed frames, so a leak or a
 * double destruction shows up as a wrong number.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/fields.h"
#include "timing_fixture.h"

namespace ink {
namespace {

using test::FrameGuard;
using test::Host;
using test::OrderProbe;
using test::TimingEngine;

using Journal = std::vector<std::string>;

// Takes the wait by value so that one routine can serve game and real seconds alike; done is set
// only if the wait really ended.
Sequence waitThenMark(Wait wait, bool* done) {
  co_await std::move(wait);
  *done = true;
}

TEST(Sequence, GameSecondsHoldAtTimeScaleZeroWhileRealSecondsRun) {
  TimingEngine t;
  bool game = false, real = false;
  t->time().setTimeScale(0);
  SequenceHandle g = t.scheduler().start(t.host(), waitThenMark, waitSeconds(0.5), &game);
  SequenceHandle r = t.scheduler().start(t.host(), waitThenMark, waitRealSeconds(0.5), &real);
  // Stops one frame short of the half second, so the next single frame must be the one that
  // resumes the real-time wait.
  t.seconds(0.5 - 1.0 / 60);
  EXPECT_FALSE(real);
  t.frames(1);
  EXPECT_TRUE(real);
  EXPECT_FALSE(r.isRunning());
  t.seconds(1.0);
  EXPECT_FALSE(game);
  EXPECT_TRUE(g.isRunning());
  t->time().setTimeScale(1);
  t.seconds(0.5);
  EXPECT_TRUE(game);
  EXPECT_FALSE(g.isRunning());
}

// Covers the four pairs of phases: from an update to the next frame, from there to the end of the
// same frame, from one frame end to the next, and from a frame end to the next frame.
Sequence frameWaits(OrderProbe* p) {
  p->note("begin");
  co_await waitNextFrame();
  p->note("next");
  co_await waitEndOfFrame();
  p->note("end");
  co_await waitEndOfFrame();
  p->note("end again");
  co_await waitNextFrame();
  p->note("next again");
}

// Starts the sequence from its own update in the first frame, the way game code does.
struct Starter : ComponentT<Starter, OrderProbe> {
  static constexpr const char* kTypeName = "TimingStarter";
  // update() runs every frame, so without this flag a new sequence would start each time.
  bool started = false;
  void update() override {
    OrderProbe::update();
    // start() runs the routine up to its first wait, so "begin" is noted while this update is
    // still going on.
    if (!started) engine().system<Scheduler>().start(*this, frameWaits, this);
    started = true;
  }
};

TEST(Sequence, FrameWaitsResumeAfterUpdatesAndAtEndOfFrame) {
  TimingEngine t;
  Journal j;
  t.object("probe").addComponent<Starter>().journal = &j;
  t.frames(4);
  // frameCount counts finished frames: the first frame is 0.
  EXPECT_EQ(j, (Journal{"0.update", "0.begin", "0.late",          //
                        "1.update", "1.next", "1.late", "1.end",  //
                        "2.update", "2.late", "2.end again",      //
                        "3.update", "3.next again", "3.late"}));
}

Sequence untilThenMark(const bool* flag, bool* done) {
  co_await waitUntil([flag] { return *flag; });
  *done = true;
}

TEST(Sequence, WaitUntilResumesInTheFirstLaterFrameThePredicateHolds) {
  TimingEngine t;
  // The predicate holds when the sequence starts and is turned off before a frame runs, so a check
  // made inside start() would show up as done being set too early.
  bool flag = true, done = false;
  t.scheduler().start(t.host(), untilThenMark, &flag, &done);
  EXPECT_FALSE(done) << "a wait never ends before the scheduler's next pass";
  flag = false;
  t.frames(3);
  EXPECT_FALSE(done);
  flag = true;
  t.frames(1);
  EXPECT_TRUE(done);
}

// The endless loop leaves destruction of the frame as the only way out, so destroyed counts
// endings and resumed counts the waits that completed.
Sequence guarded(Host* host, int* destroyed, int* resumed) {
  FrameGuard guard{host, destroyed};
  for (;;) {
    co_await waitSeconds(0.1);
    ++*resumed;
  }
}

enum class Ending {
  Handle,
  StopAll,
  DestroyObject,
  DestroyInLateUpdate,
  RemoveComponent,
  Deactivate
};

struct EndingCase {
  const char* name;
  Ending how;
  int resumesAfter;  // resumes after the ending was asked for
};

class SequenceEnding : public testing::TestWithParam<EndingCase> {};

TEST_P(SequenceEnding, DestroysTheFrameWithoutResuming) {
  const EndingCase& c = GetParam();
  TimingEngine t;
  int destroyed = 0, resumed = 0, otherDestroyed = 0, otherResumed = 0;
  // A second owner runs the same routine throughout, to show that an ending reaches only its own
  // target.
  Host& other = t.object("other").addComponent<Host>();
  SequenceHandle h = t.scheduler().start(t.host(), guarded, &t.host(), &destroyed, &resumed);
  t.scheduler().start(other, guarded, &other, &otherDestroyed, &otherResumed);
  t.seconds(0.25);
  // After 0.25 s the waits have ended at 0.1 and 0.2, and the next would end at 0.3. Each ending
  // therefore has a few frames to take effect before the sequence would resume.
  ASSERT_EQ(resumed, 2);

  switch (c.how) {
    case Ending::Handle:
      h.stop();
      break;
    case Ending::StopAll:
      t.scheduler().stopAll(t.host());
      break;
    case Ending::DestroyObject:
      t->destroy(t.hostObject());
      break;
    case Ending::DestroyInLateUpdate:
      // Only sets a flag here; the destruction is asked for from inside the next frame, not
      // between frames as in the other cases.
      t.host().destroyInLateUpdate = true;
      break;
    case Ending::RemoveComponent:
      t->destroy(t.host());
      break;
    case Ending::Deactivate:
      t.hostObject().setActive(false);
      break;
  }
  // Only stop() on the handle is required to show at once; the other endings are checked after
  // more frames have run.
  EXPECT_FALSE(c.how == Ending::Handle && h.isRunning());
  t.seconds(0.5);
  EXPECT_EQ(resumed, 2 + c.resumesAfter);
  EXPECT_EQ(destroyed, 1) << "the frame is destroyed once, and not leaked";
  EXPECT_FALSE(h.isRunning());
  EXPECT_EQ(otherDestroyed, 0) << "another owner's sequence runs on";
  // 0.75 s in all makes seven waits of 0.1 s.
  EXPECT_EQ(otherResumed, 7);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, SequenceEnding,
    testing::Values(EndingCase{"HandleStop", Ending::Handle, 0},
                    EndingCase{"StopAll", Ending::StopAll, 0},
                    EndingCase{"OwnerObjectDestroyed", Ending::DestroyObject, 0},
                    EndingCase{"OwnerDestroyedInLateUpdate", Ending::DestroyInLateUpdate, 0},
                    EndingCase{"OwnerComponentRemoved", Ending::RemoveComponent, 0},
                    EndingCase{"OwnerDeactivated", Ending::Deactivate, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Sequence, InactiveOwnerStopsItOnlyWhenItWouldResume) {
  TimingEngine t;
  int destroyed = 0, resumed = 0;
  t.scheduler().start(t.host(), guarded, &t.host(), &destroyed, &resumed);
  // Off and on again with no frame between: the sequence is waiting, and its owner's state matters
  // only when the wait ends.
  t.hostObject().setActive(false);
  t.hostObject().setActive(true);
  t.seconds(0.25);
  EXPECT_EQ(destroyed, 0) << "active again before the wait ended";
  EXPECT_EQ(resumed, 2);
}

TEST(Sequence, EngineTeardownEndsItWhileItsOwnerStillExists) {
  // Declared outside the block because the guard still writes to destroyed while the engine is
  // being torn down.
  int destroyed = 0, resumed = 0;
  {
    TimingEngine t;
    t.scheduler().start(t.host(), guarded, &t.host(), &destroyed, &resumed);
    t.frames(1);
  }
  EXPECT_EQ(destroyed, 1);
}

// The first wait is needed for self: start() runs the body before it returns the handle, so *self
// is not assigned until after "before" is noted.
Sequence stopsItself(SequenceHandle* self, Journal* j) {
  j->push_back("before");
  co_await waitNextFrame();
  // The coroutine is running here, and its frame cannot be destroyed under it, so the stop takes
  // effect when it next suspends.
  self->stop();
  j->push_back("runs on to its next wait");
  co_await waitNextFrame();
  j->push_back("resumed after stop");
}

Sequence stopsAllOfItsOwner(Host* owner, Scheduler* s, Journal* j) {
  co_await waitNextFrame();
  // The owner's sequences include this one, so the same rule applies: the next line still runs,
  // and the wait after it never resumes.
  s->stopAll(*owner);
  j->push_back("stopAll");
  co_await waitEndOfFrame();
  j->push_back("resumed after stopAll");
}

TEST(Sequence, StoppingItselfEndsAtItsNextWait) {
  TimingEngine t;
  Journal j;
  SequenceHandle self = t.scheduler().start(t.host(), stopsItself, &self, &j);
  SequenceHandle all =
      t.scheduler().start(t.host(), stopsAllOfItsOwner, &t.host(), &t.scheduler(), &j);
  // Frame 0 passes without a resume, frame 1 resumes both, and frame 2 would show a resume after
  // the stop.
  t.frames(3);
  EXPECT_EQ(j, (Journal{"before", "runs on to its next wait", "stopAll"}));
  EXPECT_FALSE(self.isRunning());
  EXPECT_FALSE(all.isRunning());
}

Sequence child(Journal* j, Host* host, int* destroyed) {
  FrameGuard guard{host, destroyed};
  j->push_back("child begins");
  co_await waitSeconds(0.1);
  j->push_back("child ends");
}

// Waits first, so the exception is thrown from a scheduler pass and not from inside start().
Sequence throwing() {
  co_await waitNextFrame();
  throw std::runtime_error("broken");
}

// Awaits a child, then one that throws, then another child, so control has to come back to it
// after a normal end as well as after an exception.
Sequence parent(Journal* j, Host* host, int* destroyed) {
  j->push_back("parent begins");
  co_await child(j, host, destroyed);
  j->push_back("parent after child");
  try {
    // An exception that leaves the nested sequence is rethrown at this co_await, so an ordinary
    // catch in the parent works.
    co_await throwing();
  } catch (const std::runtime_error& e) {
    j->push_back(std::string("caught ") + e.what());
  }
  co_await child(j, host, destroyed);
  j->push_back("parent ends");
}

TEST(Sequence, NestedSequencesRunInsideTheirParent) {
  TimingEngine t;
  Journal j;
  int destroyed = 0;
  SequenceHandle h = t.scheduler().start(t.host(), parent, &j, &t.host(), &destroyed);
  EXPECT_EQ(j, (Journal{"parent begins", "child begins"})) << "the child runs at once";
  t.seconds(0.1);
  // The parent goes on in the very pass in which the child ends; by now it is waiting inside
  // throwing().
  EXPECT_EQ(j, (Journal{"parent begins", "child begins", "child ends", "parent after child"}));
  EXPECT_EQ(destroyed, 1);
  // One frame is enough for the throw, the catch and the start of the second child.
  t.frames(1);
  EXPECT_EQ(j.back(), "child begins");
  EXPECT_EQ(j[j.size() - 2], "caught broken");
  t.seconds(0.1);
  EXPECT_EQ(j.back(), "parent ends");
  EXPECT_FALSE(h.isRunning());
  EXPECT_EQ(destroyed, 2);
}

TEST(Sequence, StoppingTheParentDestroysTheWaitingChild) {
  TimingEngine t;
  Journal j;
  int destroyed = 0;
  SequenceHandle h = t.scheduler().start(t.host(), parent, &j, &t.host(), &destroyed);
  h.stop();
  // No frame has run since stop(), so the child's frame must go together with the parent's, at
  // once.
  EXPECT_EQ(destroyed, 1);
  t.seconds(0.5);
  EXPECT_EQ(j, (Journal{"parent begins", "child begins"}));
}

TEST(Sequence, ExceptionEndsItAndComesOutOfTheSchedulerPass) {
  TimingEngine t;
  SequenceHandle h = t.scheduler().start(t.host(), throwing);
  // Started between frames: it belongs to the coming frame 0 and resumes in frame 1.
  t.frames(1);
  // Nothing in the routine catches it, so the exception travels through the scheduler out of the
  // frame call.
  EXPECT_THROW(t.frames(1), std::runtime_error);
  EXPECT_FALSE(h.isRunning());
  t.frames(2);  // the scheduler carries on
}

Sequence noWaits(bool* ran) {
  *ran = true;
  // Makes the function a coroutine although it never waits.
  co_return;
}

TEST(Sequence, StartRunsAtOnceAndIsRefusedForAnInactiveOwner) {
  TimingEngine t;
  bool ran = false;
  // The routine is finished by the time start() returns, so the handle is already not running.
  EXPECT_FALSE(t.scheduler().start(t.host(), noWaits, &ran).isRunning());
  EXPECT_TRUE(ran);

  ran = false;
  t.hostObject().setActive(false);
  LogCapture log(t->log());
  EXPECT_FALSE(t.scheduler().start(t.host(), noWaits, &ran).isRunning());
  EXPECT_FALSE(ran);
  // The refusal leaves exactly one log entry and does not throw.
  EXPECT_EQ(log.entries().size(), 1u);
}

// The coroutine frame stores only the reference, so the string itself has to be kept by whoever
// started the sequence.
Sequence recordLater(const std::string& label, Journal* j) {
  co_await waitNextFrame();
  j->push_back(label);
}

struct Recorder : ComponentT<Recorder, Host> {
  static constexpr const char* kTypeName = "TimingRecorder";
  Journal journal;
  // A member routine also depends on this, so the Recorder has to outlive the sequence.
  Sequence record(const std::string& label, int times) {
    for (int i = 0; i < times; ++i) {
      co_await waitNextFrame();
      journal.push_back(label);
    }
  }
};

// A coroutine lambda keeps its captures in the closure, and reference parameters point at the
// arguments given: both must live as long as the sequence. Long strings sit on the heap, so a
// dangling read shows under the sanitizers.
TEST(Sequence, KeepsTheRoutineAndItsArgumentsUntilItEnds) {
  TimingEngine t;
  Recorder& r = t.object("recorder").addComponent<Recorder>();
  const std::string captured(64, 'c'), member(64, 'm'), plain(64, 'p');
  // The shared pointers are moved into start() below, leaving the weak ones to tell when the
  // scheduler drops its arguments.
  auto token = std::make_shared<int>(7), stoppedToken = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token, stoppedWatch = stoppedToken;
  Journal j;
  // What needs destroying goes in as arguments; the lambda captures references only.
  t.scheduler().start(
      r,
      [&j](const std::string& text, const std::shared_ptr<int>& number) -> Sequence {
        co_await waitNextFrame();
        j.push_back(text + std::to_string(*number));
      },
      captured, std::move(token));
  SequenceHandle stopped = t.scheduler().start(
      r,
      [](std::shared_ptr<int>) -> Sequence {
        for (;;)
          co_await waitNextFrame();
      },
      std::move(stoppedToken));
  // The string is a temporary that dies at the end of this statement, while record() reads it in
  // later frames through a reference.
  t.scheduler().start(r, &Recorder::record, std::string(member), 2);
  t.scheduler().start(r, recordLater, std::string(plain), &j);
  EXPECT_FALSE(watch.expired()) << "the arguments are kept while the sequence runs";
  // No frame runs between this and the check, so stop() itself must release the arguments.
  stopped.stop();
  EXPECT_TRUE(stoppedWatch.expired()) << "a stopped sequence lets its arguments go";

  // The sequences begin in frame 0 and resume in frames 1 and 2, which is just enough for the two
  // entries of record().
  t.frames(3);
  EXPECT_EQ(j, (Journal{captured + "7", plain}));
  EXPECT_EQ(r.journal, (Journal{member, member}));
  EXPECT_TRUE(watch.expired()) << "an ended sequence lets its arguments go";
}

// g++ 12 destroys a lambda written inside a co_await twice, so a lambda whose captures need
// destroying is refused wherever a sequence or its wait could hold it; what needs no destroying
// is let through, and runs in place.
static_assert(detail::kClosureToDestroy<decltype([s = std::string()] { return s; })>);
static_assert(detail::kClosureToDestroy<decltype([p = std::make_shared<int>()] { return p; })>);
// A captured pointer has nothing to destroy, whatever it points at.
static_assert(!detail::kClosureToDestroy<decltype([p = static_cast<int*>(nullptr)] { return p; })>);
static_assert(!detail::kClosureToDestroy<decltype([] {})>);
// A string does need destroying, so this shows that the test is for closures and not for
// destructors alone.
static_assert(!detail::kClosureToDestroy<std::string>, "not a lambda");
static_assert(!detail::kClosureToDestroy<std::function<bool()>>, "not a lambda");
// The language first tries to construct a coroutine's promise from its parameters, passed as
// lvalues, hence the string& here. A match would wrongly treat a plain string parameter as a
// refused closure.
static_assert(!std::is_constructible_v<detail::SequencePromise, std::string&>,
              "a routine's plain parameters are no closures");

Sequence inPlace(const std::string* text, Journal* j) {
  // The closure is a temporary of the whole co_await expression, so it lives in this coroutine's
  // frame until the inner sequence ends. It captures pointers only, as the checks above require.
  co_await [text, j]() -> Sequence {
    co_await waitNextFrame();
    j->push_back(*text + " inside");
  }();
  // True already, since the inner sequence has just written, yet the wait still takes until a
  // later pass; " after" therefore comes one frame later than " inside".
  co_await waitUntil([j] { return !j->empty(); });
  j->push_back(*text + " after");
}

TEST(Sequence, ALambdaOfPointersRunsInPlaceAcrossASceneLoad) {
  TimingEngine t;
  const std::string text(64, 'i');
  Journal j;
  GameObject& kept = t.object("kept");
  // Without this the load below would destroy the owner and end the sequence with it.
  t->dontDestroyOnLoad(kept);
  Host& host = kept.addComponent<Host>();
  t.scheduler().start(host, inPlace, &text, &j);
  t.frames(1);
  t.addScene("next", [](Scene& s) { s.createObject("fresh"); });
  // The load comes while the inner sequence is still waiting for its next frame.
  t->loadSceneNow(t->sceneIndex("next"));
  // One frame for " inside" and one for " after".
  t.frames(2);
  EXPECT_EQ(j, (Journal{text + " inside", text + " after"}));
}

}  // namespace
}  // namespace ink
