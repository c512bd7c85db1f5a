/*
 * Holds cameras in insertion order and answers each lookup with a linear scan that steps over
 * references that have gone empty.
 */
#include "engine/render/camera_registry.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"

namespace ink {

void CameraRegistry::add(Camera& camera) {
  // A repeated add keeps the camera's first place, so its precedence in main does not change.
  if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end())
    cameras_.emplace_back(&camera);
}

void CameraRegistry::remove(Camera& camera) {
  std::erase_if(cameras_, [&](const Ref<Camera>& c) { return c == &camera || !c; });
}

std::vector<Camera*> CameraRegistry::cameras() const {
  std::vector<Camera*> out;
  for (const Ref<Camera>& c : cameras_)
    if (c) out.push_back(c.get());
  return out;
}

Camera* CameraRegistry::main(const Scene* scene) const {
  for (const Ref<Camera>& r : cameras_) {
    Camera* c = r.get();
    // A camera already being destroyed can still be listed, so the search moves on to the next
    // match.
    if (!c || c->isBeingDestroyed()) continue;
    const GameObject& o = c->gameObject();
    if (o.compareTag("MainCamera") && (!scene || o.scene() == scene)) return c;
  }
  return nullptr;
}

}  // namespace ink
