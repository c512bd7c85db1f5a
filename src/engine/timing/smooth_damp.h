#pragma once

#include <limits>

#include "engine/core/math.h"

namespace ink {

/// No limit on the speed of smoothDamp.
inline constexpr float kNoSpeedLimit = std::numeric_limits<float>::infinity();

/// One step of critically damped smoothing from `current` towards `target`: the value glides in
/// without overshooting (after `smoothTime` seconds 41% of the way is left, after three times
/// that under 2%), never faster than `maxSpeed` units a second. `velocity` carries the motion from
/// step to step; start it at zero. Each step solves the spring exactly, so the path does not depend
/// on the frame rate, except a little while the speed limit holds (it is applied once a step).
/// A step of zero (or less) seconds changes nothing.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
/// The same for a position; the speed limit holds for the length of the motion.
Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float maxSpeed, float deltaTime);

}  // namespace ink
