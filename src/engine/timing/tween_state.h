#pragma once

#include <functional>

#include "engine/timing/ease.h"
#include "engine/timing/owner_link.h"

namespace ink::detail {

/// The live part of a tween, shared between the Tweens system (which owns it) and handles.
struct TweenState {
  OwnerLink target;
  double createdGame = 0;  // clocks when it was made; elapsed time counts from there
  double createdReal = 0;
  double delay = 0;
  double duration = 0;
  Ease ease = Ease::OutQuad;
  bool ownCurve = false;  // punch and shake: progress goes to apply unchanged
  bool ignoreTimeScale = false;
  bool snapping = false;
  bool begun = false;
  bool ended = false;

  std::function<void()> begin;             // reads the start values
  std::function<void(float, bool)> apply;  // (progress, snapping) sets the value
  std::function<void()> onUpdate;
  std::function<void()> onComplete;
};

/// Sets the value at linear progress t and runs the callbacks; t >= 1 completes the tween.
void stepTween(TweenState& s, float t);

}  // namespace ink::detail
