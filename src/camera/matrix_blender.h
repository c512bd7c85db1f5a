#pragma once

#include "engine/core/component_t.h"
#include "engine/core/math.h"
#include "engine/timing/scheduler.h"

namespace ink {

/// Blends the projection matrix of the camera on its object towards a target, element by
/// element, in game time.
class MatrixBlender : public ComponentT<MatrixBlender> {
 public:
  static constexpr const char* kTypeName = "MatrixBlender";

  /// Each element from + (to - from) * t, with t clamped to 0..1.
  static Mat4 MatrixLerp(const Mat4& from, const Mat4& to, float time);

  /// Stops the blend under way and starts one from the camera's current projection, lasting
  /// `duration` seconds of game time.
  SequenceHandle BlendToMatrix(const Mat4& targetMatrix, float duration);

 private:
  Sequence LerpFromTo(Mat4 src, Mat4 dest, float duration);
};

}  // namespace ink
