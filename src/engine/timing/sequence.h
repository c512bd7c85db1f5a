#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/timing/clock.h"

namespace ink {

class Sequence;

namespace detail {

struct SequencePromise;
struct NestedAwaiter;

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Until };

/// Whether T is a lambda's closure type, told by the name the compiler gives it (g++:
/// "f()::<lambda(int)>", clang: "(lambda at file:line:column)").
template <class T>
constexpr bool isClosure() {
  constexpr std::string_view name = __PRETTY_FUNCTION__;
  constexpr std::string_view gcc = "[with T = ", clang = "[T = ";
  if (const size_t at = name.find(gcc); at != std::string_view::npos) {
    const std::string_view type = name.substr(at + gcc.size(), name.size() - at - gcc.size() - 1);
    return type.find("<lambda(") != std::string_view::npos && type.ends_with(")>");
  }
  if (const size_t at = name.find(clang); at != std::string_view::npos)
    return name.substr(at + clang.size()).starts_with("(lambda at ");
  return false;
}

/// A lambda whose captures need destroying. g++ 12 destroys such a lambda twice when it is a
/// temporary of a co_await expression (`co_await [s]() -> Sequence {...}()`, or
/// `co_await waitUntil([s] {...})`), freeing its captures twice; a lambda holding only
/// pointers, references and numbers comes to no harm.
template <class T>
inline constexpr bool kClosureToDestroy = isClosure<std::remove_cvref_t<T>>() &&
                                          !std::is_trivially_destructible_v<std::remove_cvref_t<T>>;

/// What a suspended sequence waits for; the scheduler turns it into a deadline.
struct WaitRequest {
  WaitKind kind = WaitKind::None;
  double seconds = 0;
  TimeMode mode = TimeMode::Game;
  std::function<bool()> until;
};

/// The one awaitable behind the wait functions below.
struct WaitAwaiter {
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<SequencePromise> h) noexcept;
  void await_resume() const noexcept {}
};

struct SequencePromise {
  // The outermost sequence of a nest carries the wait and the innermost suspended frame, which
  // is what the scheduler resumes.
  SequencePromise* root = this;
  std::coroutine_handle<> continuation;
  std::coroutine_handle<> leaf;
  WaitRequest wait;
  std::exception_ptr error;

  SequencePromise() = default;
  /// A coroutine is handed its parameters here, and a lambda's call operator its closure first.
  /// Nothing may hold a lambda whose captures need destroying: it could be a temporary of the
  /// co_await that runs it (see kClosureToDestroy). The check waits for the body, as the closure
  /// is complete only after its own body.
  template <class... Params>
  requires(isClosure<std::remove_cvref_t<Params>>() || ...) explicit SequencePromise(Params&...) {
    static_assert(!(kClosureToDestroy<Params> || ...),
                  "a coroutine lambda, or a routine taking a lambda, whose captures need "
                  "destroying: g++ 12 frees such captures twice when the lambda is a temporary "
                  "of the co_await running it. Capture pointers or references only, or pass "
                  "the state as arguments of Scheduler::start, which keeps them");
  }

  Sequence get_return_object() noexcept;
  std::suspend_always initial_suspend() const noexcept { return {}; }
  auto final_suspend() const noexcept {
    struct Final {
      bool await_ready() const noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<SequencePromise> h) noexcept {
        if (auto parent = h.promise().continuation) return parent;
        return std::noop_coroutine();
      }
      void await_resume() const noexcept {}
    };
    return Final{};
  }
  void return_void() const noexcept {}
  void unhandled_exception() noexcept { error = std::current_exception(); }

  // Only the waits below and nested sequences may be awaited: anything else would suspend
  // without telling the scheduler when to come back.
  WaitAwaiter await_transform(WaitAwaiter w) const noexcept { return w; }
  NestedAwaiter await_transform(Sequence&& child) const noexcept;
};

}  // namespace detail

/// A timed sequence: a coroutine returning Sequence that awaits the wait functions below or
/// other sequences (`co_await other()`). It does nothing until a running sequence awaits it or
/// Scheduler::start runs the routine that makes it; the Sequence value owns the coroutine frame
/// and destroys it when dropped. The frame holds a coroutine lambda's captures only by way of
/// the closure, so the closure must outlive it: start keeps it, and a lambda awaited in place
/// lives until the await ends.
///
/// A coroutine lambda may capture only what needs no destroying (pointers, references,
/// numbers): one whose captures do (a string, a shared pointer, a std::function) does not
/// compile, because g++ 12 frees such captures twice when the lambda is awaited in place
/// (`co_await [name]() -> Sequence {...}()`). State of that kind goes in as arguments of
/// Scheduler::start, which keeps copies of them, or as parameters of a named routine, which
/// its frame keeps. Captures by reference must still outlive the sequence.
class [[nodiscard]] Sequence {
 public:
  using promise_type = detail::SequencePromise;

  Sequence() = default;
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Sequence() { reset(); }

  /// Holds a coroutine frame (not moved from).
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  friend struct detail::SequencePromise;
  friend struct detail::NestedAwaiter;
  friend class Scheduler;
  using Handle = std::coroutine_handle<detail::SequencePromise>;

  explicit Sequence(Handle h) : handle_(h) {}
  void reset() {
    if (handle_) std::exchange(handle_, {}).destroy();
  }

  Handle handle_;
};

namespace detail {

/// Awaiting a nested sequence runs it at once, inside its parent's turn; the parent goes on
/// when it ends, and an exception it ends with comes out of the co_await.
struct NestedAwaiter {
  Sequence child;
  bool await_ready() const noexcept { return !child.handle_ || child.handle_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<SequencePromise> parent) noexcept {
    SequencePromise& p = child.handle_.promise();
    p.root = parent.promise().root;
    p.continuation = parent;
    return child.handle_;
  }
  void await_resume() const {
    if (child.handle_ && child.handle_.promise().error)
      std::rethrow_exception(child.handle_.promise().error);
  }
};

inline Sequence SequencePromise::get_return_object() noexcept {
  auto h = std::coroutine_handle<SequencePromise>::from_promise(*this);
  leaf = h;
  return Sequence(h);
}

inline NestedAwaiter SequencePromise::await_transform(Sequence&& child) const noexcept {
  return NestedAwaiter{std::move(child)};
}

inline void WaitAwaiter::await_suspend(std::coroutine_handle<SequencePromise> h) noexcept {
  SequencePromise& root = *h.promise().root;
  root.wait = std::move(request);
  root.leaf = h;
}

}  // namespace detail

/// What the wait functions below return; a sequence awaits it.
using Wait = detail::WaitAwaiter;

/// Waits the given seconds of game time (held while the time scale is 0).
inline Wait waitSeconds(double seconds) {
  return {{detail::WaitKind::Seconds, seconds, TimeMode::Game, {}}};
}
/// Waits the given seconds of real time, whatever the time scale.
inline Wait waitRealSeconds(double seconds) {
  return {{detail::WaitKind::Seconds, seconds, TimeMode::Real, {}}};
}
/// Resumes in the next frame, after the components' updates.
inline Wait waitNextFrame() {
  return {{detail::WaitKind::NextFrame, 0, TimeMode::Game, {}}};
}
/// Resumes at the end of this frame, after late updates and drawing.
inline Wait waitEndOfFrame() {
  return {{detail::WaitKind::EndOfFrame, 0, TimeMode::Game, {}}};
}
/// Resumes in the first later frame (after the components' updates) in which `done` holds. A
/// lambda given here captures only pointers, references and numbers (see Sequence).
template <class F>
Wait waitUntil(F&& done) {
  static_assert(!detail::kClosureToDestroy<F>,
                "waitUntil: a lambda whose captures need destroying: g++ 12 frees them twice "
                "when the lambda is written inside the co_await. Capture pointers or references");
  return {
      {detail::WaitKind::Until, 0, TimeMode::Game, std::function<bool()>(std::forward<F>(done))}};
}

}  // namespace ink
