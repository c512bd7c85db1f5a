#include "engine/timing/tween_shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/base/random.h"

namespace ink {
namespace {

constexpr float kPi = 3.14159265358979323846f;

int swingCount(int vibrato, float duration) {
  return std::max(2, static_cast<int>(std::lround(static_cast<double>(vibrato) * duration)));
}

}  // namespace

Vec3 punchOffset(const PunchDef& def, float t) {
  if (t <= 0 || t >= 1) return Vec3(0);
  const int swings = swingCount(def.vibrato, def.duration);
  // A sine with one lobe per swing under a linear decay; lobes past the start are scaled by the
  // elasticity. Both factors vanish at t = 1, so the punch lands on the start value.
  const float wave = std::sin(kPi * static_cast<float>(swings) * t);
  const float lobe = wave >= 0 ? 1.0f : std::clamp(def.elasticity, 0.0f, 1.0f);
  return def.punch * (wave * lobe * (1 - t));
}

ShakePath::ShakePath(const ShakeDef& def, Random& random) {
  const int shakes = swingCount(def.vibrato, def.duration);
  const float randomness = std::clamp(def.randomness, 0.0f, 180.0f);
  points_.reserve(static_cast<size_t>(shakes) + 1);
  points_.emplace_back(0, 0);
  float angle = random.range(0.0f, 360.0f);
  for (int i = 1; i < shakes; ++i) {
    // Roughly a turn back each time, so the shake jitters about the start instead of drifting.
    if (i > 1) angle += 180 + random.range(-randomness, randomness);
    const float fade = def.fadeOut ? 1 - static_cast<float>(i - 1) / static_cast<float>(shakes) : 1;
    const float rad = angle * kPi / 180;
    points_.emplace_back(std::cos(rad) * def.strength * fade, std::sin(rad) * def.strength * fade);
  }
  points_.emplace_back(0, 0);
}

Vec2 ShakePath::at(float t) const {
  if (t <= 0 || t >= 1 || points_.size() < 2) return Vec2(0);
  const float pos = t * static_cast<float>(points_.size() - 1);
  const size_t i = std::min(static_cast<size_t>(pos), points_.size() - 2);
  return glm::mix(points_[i], points_[i + 1], pos - static_cast<float>(i));
}

}  // namespace ink
