#pragma once

#include <cstdint>

#include <box2d/b2_math.h>

#include "engine/core/math.h"

namespace ink {

class Transform;

/// A 2D body pose, as Box2D keeps it.
struct Pose2D {
  /// World position, metres.
  b2Vec2 position{0, 0};
  /// Radians, counter-clockwise.
  float angle = 0;
};

/// Keeps a body and a transform in step. The body angle is the object's angle as it shows on
/// screen: under a mirrored parent, turning the body one way turns the object the same way,
/// where the plain sum of rotations would turn it the other way.
class PoseLink {
 public:
  /// The transform's pose now. Caches the parent frame for write().
  Pose2D read(const Transform& t);
  /// Writes a body pose into the transform; keeps its z and its parent. The local rotation
  /// becomes a turn about z alone.
  void write(Transform& t, const Pose2D& pose);

  /// Transform stamp when transform and body were last in step.
  uint64_t stamp = 0;
  /// The pose last read or written.
  Pose2D last;

 private:
  void cacheParent(const Transform* parent);

  const Transform* parent_ = nullptr;
  uint64_t parentStamp_ = 0;
  Mat4 parentInverse_{1.0f};
  float parentAngle_ = 0;  // visual angle of the parent frame
  float sign_ = 1;         // -1 under a mirrored parent
  float z_ = 0;
};

}  // namespace ink
