/*
 * Advances one tween's state and implements the handle that edits it. stepTween runs begin on the
 * first step, then apply and the callbacks. The handle's methods lock a weak pointer first, so
 * they do nothing once the state is freed.
 */
#include "engine/timing/tween.h"

#include "engine/timing/tween_state.h"

namespace ink {
namespace detail {

void stepTween(TweenState& s, float t) {
  if (!s.begun) {
    s.begun = true;
    if (s.begin) s.begin();
  }
  s.apply(s.ownCurve ? t : applyEase(s.ease, t), s.snapping);
  if (s.onUpdate) {
    // A copy: the callback may replace itself through its handle.
    auto fn = s.onUpdate;
    fn();
  }
  // onUpdate may have killed the tween, so ended is checked again here.
  if (t >= 1 && !s.ended) {
    s.ended = true;
    if (auto fn = std::move(s.onComplete)) fn();
  }
}

}  // namespace detail

Tween& Tween::setEase(Ease ease) {
  if (auto s = state_.lock()) s->ease = ease;
  return *this;
}

Tween& Tween::setDelay(float seconds) {
  // A later change would shift the elapsed time and make the value jump.
  if (auto s = state_.lock(); s && !s->begun) s->delay = seconds > 0 ? seconds : 0;
  return *this;
}

Tween& Tween::setIgnoreTimeScale(bool ignore) {
  if (auto s = state_.lock()) s->ignoreTimeScale = ignore;
  return *this;
}

Tween& Tween::setSnapping(bool snapping) {
  if (auto s = state_.lock()) s->snapping = snapping;
  return *this;
}

Tween& Tween::onUpdate(std::function<void()> fn) {
  if (auto s = state_.lock()) s->onUpdate = std::move(fn);
  return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
  if (auto s = state_.lock()) s->onComplete = std::move(fn);
  return *this;
}

void Tween::kill(bool complete) {
  auto s = state_.lock();
  if (!s || s->ended) return;
  // With the target lost, apply could reach through a dead object, so even a completing kill skips
  // it and onComplete.
  if (!complete || s->target.lost()) {
    s->ended = true;
    return;
  }
  // Completing jumps to the end value without an update step.
  if (!s->begun) {
    s->begun = true;
    if (s->begin) s->begin();
  }
  s->apply(1, s->snapping);
  s->ended = true;
  if (auto fn = std::move(s->onComplete)) fn();
}

bool Tween::isActive() const {
  auto s = state_.lock();
  return s && !s->ended && !s->target.lost();
}

}  // namespace ink
