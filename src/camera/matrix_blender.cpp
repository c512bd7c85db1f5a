/*
 * Runs a projection blend as a scheduled sequence that writes an interpolated matrix once per
 * frame. BlendToMatrix() captures the starting projection, and LerpFromTo() carries it to the
 * target.
 */
#include "camera/matrix_blender.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/render/camera.h"

namespace ink {

Mat4 MatrixBlender::MatrixLerp(const Mat4& from, const Mat4& to, float time) {
  const float t = std::clamp(time, 0.0f, 1.0f);
  Mat4 out;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      out[c][r] = from[c][r] + (to[c][r] - from[c][r]) * t;
  return out;
}

SequenceHandle MatrixBlender::BlendToMatrix(const Mat4& targetMatrix, float duration) {
  Scheduler& scheduler = engine().system<Scheduler>();
  // Two running blends would overwrite each other's matrix, so the old one ends first, even if no
  // camera is found below.
  scheduler.stopAll(*this);
  Camera* camera = gameObject().getComponent<Camera>();
  if (!camera) return {};
  return scheduler.start(*this, &MatrixBlender::LerpFromTo, camera->projectionMatrix(),
                         targetMatrix, duration);
}

Sequence MatrixBlender::LerpFromTo(Mat4 src, Mat4 dest, float duration) {
  const double startTime = engine().time().time();
  for (;;) {
    const double elapsed = engine().time().time() - startTime;
    // A zero duration leaves here before the division. At 0.75 s of 3 s, t is 0.25.
    if (elapsed >= duration) break;
    // The camera may go with its object before the blend ends.
    if (Camera* camera = gameObject().getComponent<Camera>())
      camera->setProjectionMatrix(MatrixLerp(src, dest, static_cast<float>(elapsed / duration)));
    co_await waitNextFrame();
  }
  // The loop ends without drawing t = 1, so the exact target is set here.
  if (Camera* camera = gameObject().getComponent<Camera>()) camera->setProjectionMatrix(dest);
}

template class ComponentT<MatrixBlender>;

}  // namespace ink
