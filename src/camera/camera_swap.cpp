/*
 * Starts tweens on key presses to move this object, the backdrop and the landscape between
 * framings; targets that are not set are skipped.
 */
#include "camera/camera_swap.h"

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/input.h"
#include "engine/render/camera.h"
#include "engine/timing/tweens.h"

namespace ink {

void CameraSwap::start() {
  // Parked far to the side until Space slides it back to x 0.
  if (landscape) landscape->transform().setPosition({150, -5, 26});
}

void CameraSwap::update() {
  const Input& input = engine().input();
  Tweens& tweens = engine().system<Tweens>();
  if (input.keyDown(Key::Space)) {
    tweens.move(transform(), {0, 8.17f, -23}, 1);
    if (bg) tweens.move(bg->transform(), {0, 30, 0}, 0.7f);
    if (landscape) tweens.move(landscape->transform(), {0, -5, 26}, 0.5f);
    tweens.rotate(transform(), {15, 0, 0}, 1);
    if (Camera* main = Camera::main(engine())) tweens.fieldOfView(*main, 70, 1);
  }
  // The target is read at the key press, so a later move of `winCam` is not followed.
  if (input.keyDown(Key::Up) && winCam) tweens.move(transform(), winCam->transform().position(), 1);
}

void CameraSwap::describe(Fields<CameraSwap>& f) {
  f("bg", &CameraSwap::bg)("landscape", &CameraSwap::landscape)("winCam", &CameraSwap::winCam);
}

template class ComponentT<CameraSwap>;

}  // namespace ink
