#pragma once

#include <functional>
#include <memory>

#include "engine/timing/ease.h"

namespace ink {

namespace detail {
struct TweenState;
}

/// A running tween, as the Tweens builders return it. Setters chain and take effect from the
/// next update. Copyable, and harmless once the tween has ended or the Tweens system is gone.
class Tween {
 public:
  Tween() = default;

  /// OutQuad unless told. Punches and shakes follow their own curve and ignore it.
  Tween& setEase(Ease ease);
  /// Seconds before the tween begins; its start values are read when it begins. Ignored once
  /// it has begun.
  Tween& setDelay(float seconds);
  /// Counts real time instead of game time (off by default), so it runs at a time scale of 0.
  Tween& setIgnoreTimeScale(bool ignore);
  /// Rounds the values set to whole numbers: positions, shake offsets and plain values.
  Tween& setSnapping(bool snapping);
  /// Called after every step that changed the value, the last one included.
  Tween& onUpdate(std::function<void()> fn);
  /// Called once after the last step.
  Tween& onComplete(std::function<void()> fn);

  /// Ends the tween where it is, or with `complete` at its end value, calling onComplete.
  void kill(bool complete = false);
  /// Not yet completed nor killed, and its target alive.
  bool isActive() const;

 private:
  friend class Tweens;
  explicit Tween(std::weak_ptr<detail::TweenState> state) : state_(std::move(state)) {}
  std::weak_ptr<detail::TweenState> state_;
};

}  // namespace ink
