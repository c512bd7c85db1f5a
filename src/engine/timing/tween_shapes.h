#pragma once

#include <vector>

#include "engine/core/math.h"

namespace ink {

class Random;

/// A punch: a swing out to `punch` and back, decaying to nothing.
struct PunchDef {
  Vec3 punch{0, 0, 0};
  float duration = 0.5f;
  /// Swings per second (out or back), at least two in all, as in the common tween libraries.
  int vibrato = 10;
  /// How far each swing back goes past the start, relative to the swing out: 0..1.
  float elasticity = 1;
};

/// Offset from the start value at linear progress t in [0, 1]; exactly zero at 0 and from 1 on.
Vec3 punchOffset(const PunchDef& def, float t);

/// A shake: random offsets in the xy plane that jump about the start value.
struct ShakeDef {
  float duration = 0.5f;
  /// Largest offset along each of x and y, in world units.
  float strength = 1;
  /// Shakes per second, at least two in all, as in the common tween libraries.
  int vibrato = 10;
  /// Change of direction from one shake to the next, in degrees, around a turn back (0..180).
  float randomness = 90;
  /// Offsets shrink to zero over the shake.
  bool fadeOut = true;
};

/// The shake's waypoints, drawn once when it is made so a seed gives the same shake.
class ShakePath {
 public:
  ShakePath() = default;
  ShakePath(const ShakeDef& def, Random& random);

  /// Offset at linear progress t in [0, 1]; exactly zero at 0 and from 1 on.
  Vec2 at(float t) const;
  const std::vector<Vec2>& points() const { return points_; }

 private:
  std::vector<Vec2> points_;  // starts and ends at zero
};

}  // namespace ink
