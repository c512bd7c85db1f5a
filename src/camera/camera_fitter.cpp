/*
 * Small components that adjust a camera when their object starts, or follow it on each update.
 * Each does nothing if its camera is missing.
 */
#include "camera/camera_fitter.h"

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/render/camera.h"
#include "game/ab_test_manager.h"

namespace ink {

// The factor multiplies the current view, so a second run would widen it again. At an aspect of
// 0.45 it is 1.25, turning 60 degrees into 75.
void CameraFitter::start() {
  if (Camera* main = Camera::main(engine()))
    main->setFieldOfView(main->fieldOfView() * fitFactor(main->aspect()));
}

void VictoryScreenCameraFollow::update() {
  if (Camera* main = Camera::main(engine()))
    transform().setPosition(main->transform().position() + offset);
}

void ABTESTDynamicCamera::start() {
  ABTestManager* ab = ABTestManager::instance.get();
  if (!ab || !ab->dynamicResolutionCamera) return;
  if (Camera* camera = gameObject().getComponent<Camera>()) camera->setAllowDynamicResolution(true);
}

void VictoryScreenCameraFollow::describe(Fields<VictoryScreenCameraFollow>& f) {
  f("offset", &VictoryScreenCameraFollow::offset);
}

template class ComponentT<CameraFitter>;
template class ComponentT<VictoryScreenCameraFollow>;
template class ComponentT<ABTESTDynamicCamera>;

}  // namespace ink
