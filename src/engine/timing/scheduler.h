#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/timing/clock.h"
#include "engine/timing/owner_link.h"
#include "engine/timing/sequence.h"

namespace ink {

class Component;
class Engine;
class Object;

namespace detail {
struct TimerSlot;
struct SequenceSlot;

/// A routine and the arguments it was started with, kept until its sequence ends: a coroutine
/// lambda keeps its captures in the closure, not in the frame, and reference parameters point
/// at the arguments kept here.
template <class F, class... Args>
struct BoundRoutine {
  F fn;
  std::tuple<Args...> args;
};

/// What start takes for a routine: a Sequence already made may point into a dead closure.
template <class F>
concept NotASequence = !std::same_as<std::decay_t<F>, Sequence>;

/// A started routine's frame and what it may point into, destroyed in that order.
struct StartedRoutine {
  std::shared_ptr<void> bound;
  Sequence sequence;
};
}  // namespace detail

/// A delayed or repeating call. Copyable; harmless once the call has ended or the scheduler is
/// gone.
class TimerHandle {
 public:
  TimerHandle() = default;
  /// The call will not run (again). Safe from inside the call itself.
  void cancel();
  /// Still due to run: not yet fired (one-shot), not cancelled, owner alive.
  bool isActive() const;

 private:
  friend class Scheduler;
  explicit TimerHandle(std::weak_ptr<detail::TimerSlot> slot) : slot_(std::move(slot)) {}
  std::weak_ptr<detail::TimerSlot> slot_;
};

/// A started sequence. Copyable; harmless once the sequence has ended or the scheduler is gone.
class SequenceHandle {
 public:
  SequenceHandle() = default;
  /// Destroys the sequence's frame without resuming it. A sequence stopping itself runs on to
  /// its next wait and is destroyed there.
  void stop();
  bool isRunning() const;

 private:
  friend class Scheduler;
  explicit SequenceHandle(std::weak_ptr<detail::SequenceSlot> slot) : slot_(std::move(slot)) {}
  std::weak_ptr<detail::SequenceSlot> slot_;
};

/// Delayed calls, repeating calls and timed sequences (coroutines).
///
/// In a frame, update() (after the components' updates) fires due calls and resumes sequences
/// whose time, next-frame or until wait is over; endOfFrame() resumes end-of-frame waits. Each
/// call or sequence is looked at once per pass, and those made during a pass wait for the next
/// one, so a zero delay never runs twice in a frame and a callback can schedule, cancel and stop
/// anything, itself included.
///
/// With an owner, a call or sequence ends when the owner is destroyed (from the moment destroy is
/// asked); a sequence also ends when it would resume while its owner's object is inactive in the
/// hierarchy. On a scene load everything of the old scene ends: what its objects own and what has
/// no owner but was made while it was active; what its teardown (onDestroy hooks, frame
/// destructors) would make for it is refused. Persistent owners keep theirs.
class Scheduler final : public EngineSystem {
 public:
  explicit Scheduler(Engine& engine);
  ~Scheduler() override;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// Calls fn once `seconds` have passed on the given clock.
  TimerHandle delayedCall(double seconds, std::function<void()> fn, TimeMode mode = TimeMode::Game,
                          const Object* owner = nullptr);
  /// Calls fn after `first` seconds, then every `interval` seconds, until cancelled. The cadence
  /// does not drift: each call is due one interval after the previous one was due. At most one
  /// call runs per frame, so after a long frame missed calls follow one a frame; an interval of
  /// 0 or less calls every frame.
  TimerHandle repeating(double first, double interval, std::function<void()> fn,
                        TimeMode mode = TimeMode::Game, const Object* owner = nullptr);
  /// Ends every call of that owner.
  void cancelAll(const Object& owner);

  /// Starts `routine(args...)` for owner and runs it at once up to its first wait; a member
  /// function of the owner is called on it: `start(*this, &MyComp::fadeOut, 0.5f)`. The routine
  /// (a lambda with its captures, which need no destroying: see Sequence) and copies of the
  /// arguments are kept until the sequence ends, so the routine may take them by reference; a
  /// string or a shared pointer it needs goes in as an argument. Refused (with a warning in the
  /// log) when the owner is being destroyed, its object is inactive in the hierarchy or its scene
  /// is being unloaded, and once the engine is shutting down. An exception a sequence ends with is
  /// thrown out of the call that resumed it, after the sequence ended.
  template <std::derived_from<Component> Owner, detail::NotASequence F, class... Args>
  SequenceHandle start(Owner& owner, F&& routine, Args&&... args);
  /// Not a made Sequence: a coroutine lambda called in place dies at the end of the statement
  /// and its frame would read the freed captures. Pass the routine itself.
  SequenceHandle start(Component& owner, Sequence sequence) = delete;
  /// Stops every sequence of that owner.
  void stopAll(const Component& owner);

  void update() override;
  void endOfFrame() override;
  void sceneUnloading(Scene& scene) override;
  /// Ends everything while the owners still exist; later sequences are refused.
  void engineShutdown() override;

 private:
  TimerHandle addTimer(double first, double interval, bool repeat, std::function<void()> fn,
                       TimeMode mode, const Object* owner);
  /// The owner's link when a sequence may start for it now, else null (with a warning).
  std::optional<OwnerLink> admit(Component& owner);
  SequenceHandle launch(const OwnerLink& owner, detail::StartedRoutine routine);
  void runTimers();
  void runSequences(bool endOfFramePass);
  /// Resumes (or first runs) a sequence and records what it waits for next.
  void resume(detail::SequenceSlot& slot);
  template <class Pred>
  void endSequencesIf(Pred pred);
  void compact();

  Engine* engine_;
  std::vector<std::shared_ptr<detail::TimerSlot>> timers_;
  std::vector<std::shared_ptr<detail::SequenceSlot>> sequences_;
  int passDepth_ = 0;  // passes and unloads in progress; entries are only erased outside them
  bool shutDown_ = false;
};

template <std::derived_from<Component> Owner, detail::NotASequence F, class... Args>
SequenceHandle Scheduler::start(Owner& owner, F&& routine, Args&&... args) {
  using Fn = std::decay_t<F>;
  constexpr bool member = std::is_member_function_pointer_v<Fn>;
  static_assert(member ? std::is_invocable_r_v<Sequence, Fn&, Owner&, std::decay_t<Args>&...>
                       : std::is_invocable_r_v<Sequence, Fn&, std::decay_t<Args>&...>,
                "start takes a routine returning Sequence and the arguments to call it with");
  std::optional<OwnerLink> link = admit(owner);
  if (!link) return {};
  using Bound = detail::BoundRoutine<Fn, std::decay_t<Args>...>;
  auto bound = std::make_shared<Bound>(Bound{
      std::forward<F>(routine), std::tuple<std::decay_t<Args>...>(std::forward<Args>(args)...)});
  Sequence sequence = std::apply(
      [&](auto&... kept) {
        if constexpr (member)
          return std::invoke(bound->fn, owner, kept...);
        else
          return std::invoke(bound->fn, kept...);
      },
      bound->args);
  return launch(*link, detail::StartedRoutine{std::move(bound), std::move(sequence)});
}

}  // namespace ink
