#pragma once

#include "engine/core/component_t.h"
#include "engine/core/math.h"

namespace ink {

/// On each visual variant of a piece: how the piece turns towards a neighbour.
class PieceVisual : public ComponentT<PieceVisual> {
 public:
  static constexpr const char* kTypeName = "PieceVisual";
  static void describe(Fields<PieceVisual>& f);

  enum class RotationAxis { up = 0, forward = 1, right = 2 };

  RotationAxis rotationAxis = RotationAxis::up;
  bool followLine = false;
  /// Euler angles in degrees added to the orientation.
  Vec3 rotationOffset{0, 0, 0};
  /// Per axis, the half-width in degrees of a random spread added to the orientation.
  Vec3 rotationRandomization{0, 0, 0};

  /// The world axis that serves as up when the piece is turned.
  Vec3 RotAxis() const {
    switch (rotationAxis) {
      case RotationAxis::right:
        return {1, 0, 0};
      case RotationAxis::forward:
        return {0, 0, 1};
      default:
        return {0, 1, 0};
    }
  }
};

}  // namespace ink
