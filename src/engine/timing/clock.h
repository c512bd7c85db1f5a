#pragma once

#include "engine/core/time.h"

namespace ink {

/// Which clock a wait counts: game time follows the time scale (0 holds it), real time does not.
enum class TimeMode { Game, Real };

/// Seconds since start on the given clock.
inline double clockNow(const Time& time, TimeMode mode) {
  return mode == TimeMode::Game ? time.time() : time.realtimeSinceStartup();
}

/// Slack for comparing times built from sums of float frame steps, so that 60 steps of 1/60 s
/// reach one second.
inline constexpr double kClockSlack = 1e-6;

}  // namespace ink
