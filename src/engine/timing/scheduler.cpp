/*
 * Runs timed callbacks and coroutine sequences from two passes, update() and endOfFrame(). Shared
 * slots sit in two lists, and handles lock them to cancel or query. Callbacks may add or end
 * entries during a pass, so ended slots stay listed until compact() finds no pass running. A
 * sequence runs until it suspends, and resume() then stores its wait request in the slot for later
 * passes to test.
 */
#include "engine/timing/scheduler.h"

#include <algorithm>

#include "engine/core/depth_guard.h"
#include "engine/core/engine.h"
#include "engine/timing/owner_link.h"

namespace ink {
namespace detail {

// Cancelling just sets ended; fn stays alive until the slot goes, so a callback can cancel its own
// timer.
struct TimerSlot {
  std::function<void()> fn;
  OwnerLink owner;
  double due = 0;
  double interval = 0;
  TimeMode mode = TimeMode::Game;
  bool repeat = false;
  bool ended = false;
};

// Members are destroyed in reverse order, so bound comes before sequence to outlast the frame.
struct SequenceSlot {
  std::shared_ptr<void> bound;  // what the frame may point into; outlives it
  Sequence sequence;            // empty once ended
  OwnerLink owner;
  WaitKind wait = WaitKind::None;
  TimeMode mode = TimeMode::Game;
  double due = 0;
  int64_t frame = 0;  // frame the wait began in
  std::function<bool()> until;
  bool running = false;  // inside its own resume or until check: it cannot be destroyed now
  bool stopRequested = false;
};

namespace {

// Ends a sequence now, or when it next suspends if it is the one running.
void end(SequenceSlot& s) {
  // Destroying a coroutine that is not suspended is undefined, so the stop is only noted here.
  if (s.running) {
    s.stopRequested = true;
    return;
  }
  // Moved out first so that destructors in the frame that stop it again find nothing to do.
  std::shared_ptr<void> bound = std::move(s.bound);
  // Locals die in reverse order: until, then the frame, then bound, which the frame may still
  // point into.
  Sequence dead = std::move(s.sequence);
  std::function<bool()> until = std::move(s.until);
  s.wait = WaitKind::None;
}

class Running {
 public:
  explicit Running(SequenceSlot& s) : s_(s) { s_.running = true; }
  ~Running() { s_.running = false; }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  SequenceSlot& s_;
};

}  // namespace
}  // namespace detail

using detail::SequenceSlot;
using detail::TimerSlot;
using detail::WaitKind;

void TimerHandle::cancel() {
  if (auto s = slot_.lock()) s->ended = true;
}

bool TimerHandle::isActive() const {
  auto s = slot_.lock();
  return s && !s->ended && !s->owner.lost();
}

void SequenceHandle::stop() {
  if (auto s = slot_.lock()) detail::end(*s);
}

// False as soon as a stop is requested, even while the frame still exists.
bool SequenceHandle::isRunning() const {
  auto s = slot_.lock();
  return s && s->sequence && !s->stopRequested;
}

Scheduler::Scheduler(Engine& engine) : engine_(&engine) {}

Scheduler::~Scheduler() {
  DepthGuard depth(passDepth_);
  // Frame destructors may still reach the scheduler; a few rounds settle what they add.
  for (int round = 0; round < 8 && !sequences_.empty(); ++round) {
    // Taken out of the member so that frame destructors can add to a fresh list without disturbing
    // this loop.
    auto seqs = std::move(sequences_);
    sequences_.clear();
    for (auto& s : seqs)
      detail::end(*s);
  }
  timers_.clear();
}

TimerHandle Scheduler::delayedCall(double seconds, std::function<void()> fn, TimeMode mode,
                                   const Object* owner) {
  return addTimer(seconds, 0, false, std::move(fn), mode, owner);
}

TimerHandle Scheduler::repeating(double first, double interval, std::function<void()> fn,
                                 TimeMode mode, const Object* owner) {
  return addTimer(first, interval, true, std::move(fn), mode, owner);
}

TimerHandle Scheduler::addTimer(double first, double interval, bool repeat,
                                std::function<void()> fn, TimeMode mode, const Object* owner) {
  if (!fn) return {};
  std::optional<OwnerLink> link =
      linkNow(*engine_, owner, repeat ? "repeating call" : "delayed call");
  if (!link) return {};
  auto t = std::make_shared<TimerSlot>();
  t->fn = std::move(fn);
  t->owner = *link;
  t->mode = mode;
  // A negative delay counts as 0, making the timer due at the next pass that reaches it.
  t->due = clockNow(engine_->time(), mode) + std::max(0.0, first);
  t->interval = std::max(0.0, interval);
  t->repeat = repeat;
  timers_.push_back(t);
  return TimerHandle(t);
}

// Matches the exact owner object and touches timers only; stopAll() is the counterpart for
// sequences.
void Scheduler::cancelAll(const Object& owner) {
  for (auto& t : timers_)
    if (t->owner.owner() == &owner) t->ended = true;
}

std::optional<OwnerLink> Scheduler::admit(Component& owner) {
  // Frames started while the engine goes would outlive their owners.
  if (shutDown_) return std::nullopt;
  std::optional<OwnerLink> link = linkNow(*engine_, &owner, "sequence");
  if (link && (link->lost() || !owner.gameObject().activeInHierarchy())) {
    engine_->log().warning("sequence not started: its owner is inactive or being destroyed");
    return std::nullopt;
  }
  return link;
}

// Runs the routine up to its first wait before returning, so the handle may already be finished.
// The slot is listed first so that stopAll() called from inside the routine finds it.
SequenceHandle Scheduler::launch(const OwnerLink& owner, detail::StartedRoutine routine) {
  if (!routine.sequence) return {};
  auto slot = std::make_shared<SequenceSlot>();
  slot->bound = std::move(routine.bound);
  slot->sequence = std::move(routine.sequence);
  slot->owner = owner;
  sequences_.push_back(slot);
  DepthGuard depth(passDepth_);
  resume(*slot);
  return SequenceHandle(slot);
}

template <class Pred>
void Scheduler::endSequencesIf(Pred pred) {
  // By index: ending runs frame destructors, which may start sequences.
  for (size_t i = 0; i < sequences_.size(); ++i) {
    // The copy keeps the slot alive if the list reallocates; the size is read again each turn, so
    // sequences added meanwhile are tested too.
    std::shared_ptr<SequenceSlot> s = sequences_[i];
    if (s->sequence && pred(*s)) detail::end(*s);
  }
}

void Scheduler::stopAll(const Component& owner) {
  endSequencesIf([&](const SequenceSlot& s) { return s.owner.owner() == &owner; });
}

void Scheduler::resume(SequenceSlot& slot) {
  detail::SequencePromise& promise = slot.sequence.handle_.promise();
  {
    // The flag must be cleared before end() below, which would otherwise only note a stop and
    // leave the frame undestroyed.
    detail::Running running(slot);
    promise.leaf.resume();
  }
  // Copied out because end() destroys the frame that holds the promise.
  std::exception_ptr error = promise.error;
  if (error || slot.stopRequested || slot.sequence.handle_.done()) {
    slot.stopRequested = false;
    detail::end(slot);
    if (error) std::rethrow_exception(error);
    return;
  }
  detail::WaitRequest request = std::move(promise.wait);
  promise.wait = {};
  const Time& time = engine_->time();
  slot.wait = request.kind;
  slot.mode = request.mode;
  slot.due = clockNow(time, request.mode) + std::max(0.0, request.seconds);
  slot.frame = time.frameCount();
  slot.until = std::move(request.until);
}

void Scheduler::runTimers() {
  const Time& time = engine_->time();
  // Timers added by callbacks wait for a later pass.
  const size_t n = timers_.size();
  for (size_t i = 0; i < n; ++i) {
    std::shared_ptr<TimerSlot> t = timers_[i];  // kept alive through its own call
    if (t->ended) continue;
    if (t->owner.lost()) {
      t->ended = true;
      continue;
    }
    if (clockNow(time, t->mode) + kClockSlack < t->due) continue;
    // Advances from the planned time, so lateness does not add up: due at 1.0 with interval 0.5
    // but run at 1.02, it is next due at 1.5. After a long frame it catches up by one call per
    // pass. Either change comes before the call, so the callback sees the timer's new state.
    if (t->repeat)
      t->due += t->interval;
    else
      t->ended = true;
    t->fn();
  }
}

void Scheduler::runSequences(bool endOfFramePass) {
  const Time& time = engine_->time();
  const size_t n = sequences_.size();
  for (size_t i = 0; i < n; ++i) {
    std::shared_ptr<SequenceSlot> s = sequences_[i];
    // A callback may lead back into a pass while a sequence is running; resuming that one again
    // would be undefined.
    if (!s->sequence || s->running) continue;
    // Also in the end-of-frame pass: owners destroyed this frame are freed right after it, and
    // their frames go first so that a sequence's locals never outlive the owner they point into.
    if (s->owner.lost()) {
      detail::end(*s);
      continue;
    }
    bool due = false;
    switch (s->wait) {
      case WaitKind::EndOfFrame:
        due = endOfFramePass;
        break;
      case WaitKind::Seconds:
        due = !endOfFramePass && clockNow(time, s->mode) + kClockSlack >= s->due;
        break;
      case WaitKind::Until:
        if (!endOfFramePass && time.frameCount() > s->frame) {
          // The check may stop its own sequence; the flag keeps that from destroying the function
          // being called.
          detail::Running running(*s);
          due = !s->until || s->until();
        }
        break;
      case WaitKind::NextFrame:
      case WaitKind::None:
        // A wait begun in frame 10 resumes in frame 11 at the earliest.
        due = !endOfFramePass && time.frameCount() > s->frame;
        break;
    }
    if (!due) continue;
    // An inactive owner ends the sequence rather than pausing it, but this is looked at only once
    // the wait is due; an object switched off and on again before then goes unnoticed.
    const GameObject* go = s->owner.object();
    if (s->stopRequested || !go || !go->activeInHierarchy()) {
      s->stopRequested = false;
      detail::end(*s);
      continue;
    }
    resume(*s);
  }
}

void Scheduler::compact() {
  if (passDepth_ > 0) return;
  std::erase_if(timers_, [](const auto& t) { return t->ended; });
  std::erase_if(sequences_, [](const auto& s) { return !s->sequence; });
}

void Scheduler::update() {
  {
    // The inner block ends the guard before compact(), which does nothing during a pass.
    DepthGuard depth(passDepth_);
    runTimers();
    runSequences(false);
  }
  compact();
}

void Scheduler::endOfFrame() {
  {
    DepthGuard depth(passDepth_);
    runSequences(true);
  }
  compact();
}

void Scheduler::sceneUnloading(Scene& scene) {
  {
    DepthGuard depth(passDepth_);
    // belongsTo() also accepts entries whose owner is gone, so those end with whichever scene
    // unloads.
    for (auto& t : timers_)
      if (t->owner.belongsTo(scene)) t->ended = true;
    endSequencesIf([&](const SequenceSlot& s) { return s.owner.belongsTo(scene); });
  }
  compact();
}

void Scheduler::engineShutdown() {
  // Set first, so that admit() refuses sequences started by the frame destructors run below.
  shutDown_ = true;
  {
    DepthGuard depth(passDepth_);
    for (auto& t : timers_)
      t->ended = true;
    endSequencesIf([](const SequenceSlot&) { return true; });
  }
  compact();
}

}  // namespace ink
