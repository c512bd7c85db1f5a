#pragma once

#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/object.h"

namespace ink {

class Camera;

/// The enabled cameras of every scene, kept by the cameras as they are enabled and disabled, so
/// that finding the main camera walks no scene. A camera that is disabled or destroyed (with its
/// scene too) leaves at once.
///
///   engine.addSystem<CameraRegistry>();  // before any scene loads
class CameraRegistry final : public EngineSystem {
 public:
  void add(Camera& camera);
  void remove(Camera& camera);

  /// Enabled cameras, in the order they were enabled.
  std::vector<Camera*> cameras() const;
  /// The first enabled camera on an object tagged "MainCamera" in that scene (in any scene when
  /// nullptr), or nullptr.
  Camera* main(const Scene* scene) const;

  void engineShutdown() override { cameras_.clear(); }

 private:
  std::vector<Ref<Camera>> cameras_;
};

}  // namespace ink
