#include "engine/timing/smooth_damp.h"

#include <algorithm>
#include <cmath>

namespace ink {
namespace {

float lengthOf(float v) {
  return std::abs(v);
}
float lengthOf(const Vec3& v) {
  return glm::length(v);
}
float dotOf(float a, float b) {
  return a * b;
}
float dotOf(const Vec3& a, const Vec3& b) {
  return glm::dot(a, b);
}

// A critically damped spring with angular frequency 2 / smoothTime, solved over the step.
template <class T>
T damp(const T& current, const T& target, T& velocity, float smoothTime, float maxSpeed,
       float deltaTime) {
  if (!(deltaTime > 0)) return current;
  smoothTime = std::max(smoothTime, 1e-4f);
  const float omega = 2 / smoothTime;
  const float decay = std::exp(-omega * deltaTime);
  // A far target is pulled in to where the spring's pace stays within the speed limit.
  T change = current - target;
  const float maxChange = std::max(maxSpeed, 0.0f) * smoothTime;
  const float distance = lengthOf(change);
  if (distance > maxChange) change = change * (maxChange / distance);
  const T near = current - change;

  const T temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  T out = near + (change + temp) * decay;
  // Only a velocity carried in can push past the target; stop on it instead.
  if (dotOf(target - current, out - target) > 0) {
    out = target;
    velocity = T(0);
  }
  return out;
}

}  // namespace

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  return damp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float maxSpeed, float deltaTime) {
  return damp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace ink
