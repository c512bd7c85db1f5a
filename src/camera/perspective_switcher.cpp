/*
 * Builds both projections once at start and hands one of them to the MatrixBlender on the same
 * object at each switch. Without a blender only the `orthoOn` flag changes.
 */
#include "camera/perspective_switcher.h"

#include <glm/gtc/matrix_transform.hpp>

#include "camera/matrix_blender.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/render/camera.h"

namespace ink {

void PerspectiveSwitcher::start() {
  aspect = static_cast<float>(engine().screenWidth()) / static_cast<float>(engine().screenHeight());
  // At 1080 by 1920 the aspect is 0.5625, so a half height of 50 gives a half width of 28.125.
  // Later changes of screen size do not reach these matrices.
  ortho = glm::ortho(-orthographicSize * aspect, orthographicSize * aspect, -orthographicSize,
                     orthographicSize, near, far);
  perspective = glm::perspective(glm::radians(fov), aspect, near, far);
  if (Camera* camera = gameObject().getComponent<Camera>()) camera->setProjectionMatrix(ortho);
  orthoOn = true;
  blender = gameObject().getComponent<MatrixBlender>();
}

void PerspectiveSwitcher::EnableSwitch() {
  const bool wasOrtho = orthoOn;
  orthoOn = !orthoOn;
  if (!blender) return;
  blender->BlendToMatrix(wasOrtho ? perspective : ortho, 3);
}

void PerspectiveSwitcher::describe(Fields<PerspectiveSwitcher>& f) {
  f("fov", &PerspectiveSwitcher::fov)("near", &PerspectiveSwitcher::near)(
      "far", &PerspectiveSwitcher::far)("orthographicSize", &PerspectiveSwitcher::orthographicSize);
}

template class ComponentT<PerspectiveSwitcher>;

}  // namespace ink
