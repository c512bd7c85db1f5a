/*
 * Converts between a transform under its parent and a flat world pose, keeping the parent's
 * inverse matrix, visual angle and mirroring between calls. A read must come before the first
 * write, because write takes z from the last read and refreshes only the parent's frame.
 */
#include "engine/physics/pose_link.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/b2_convert.h"

namespace ink {

void PoseLink::cacheParent(const Transform* parent) {
  parent_ = parent;
  if (!parent) {
    parentStamp_ = 0;
    parentInverse_ = Mat4(1.0f);
    parentAngle_ = 0;
    sign_ = 1;
    return;
  }
  parentStamp_ = parent->stamp();
  const Mat4& m = parent->localToWorldMatrix();
  parentInverse_ = glm::inverse(m);
  const Vec2 x(m[0][0], m[0][1]);
  const Vec2 y(m[1][0], m[1][1]);
  // A mirrored frame is read as a turn followed by a flip of x; its angle comes from the y axis.
  if (x.x * y.y - x.y * y.x >= 0) {
    sign_ = 1;
    parentAngle_ = std::atan2(x.y, x.x);
  } else {
    sign_ = -1;
    parentAngle_ = std::atan2(-y.x, y.y);
  }
}

Pose2D PoseLink::read(const Transform& t) {
  cacheParent(t.parent());
  const Vec3 p = t.position();
  z_ = p.z;
  const float local = angleZ(t.localRotation()) * kDegToRad;
  // With a parent scaled by (-1, 1) the determinant is -1 and parentAngle_ is 0, so a local turn
  // of 30 degrees reads as -30; write flips it back.
  last = Pose2D{b2Vec2(p.x, p.y), parentAngle_ + sign_ * local};
  return last;
}

void PoseLink::write(Transform& t, const Pose2D& pose) {
  const Transform* parent = t.parent();
  if (parent != parent_ || (parent && parent->stamp() != parentStamp_)) cacheParent(parent);
  const float local = sign_ * (pose.angle - parentAngle_);
  if (parent) {
    t.setLocalPosition(Vec3(parentInverse_ * Vec4(pose.position.x, pose.position.y, z_, 1.0f)));
  } else {
    t.setLocalPosition(Vec3(pose.position.x, pose.position.y, z_));
  }
  t.setLocalRotation(glm::angleAxis(local, Vec3(0, 0, 1)));
  last = pose;
}

}  // namespace ink
