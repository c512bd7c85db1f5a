/*
 * Converts the pointer through the main camera into a world point at a chosen depth, and finds the
 * collider at a world point. A missing scene, camera or physics world gives an empty result.
 */
#include "vehicle/pointer_world.h"

#include "engine/core/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world2d.h"
#include "engine/render/camera.h"

namespace ink {
namespace {
constexpr int kIgnoreRaycastLayer = 2;

std::optional<Vec3> convert(Engine& engine, Camera& camera, float depth) {
  const Vec2 screen = screenFromPointer(engine.input().pointerPosition(),
                                        static_cast<float>(engine.screenHeight()));
  return camera.screenToWorldPoint({screen.x, screen.y, depth});
}
}  // namespace

std::optional<Vec3> pointerToWorld(Engine& engine, float depth) {
  if (!engine.hasActiveScene()) return std::nullopt;
  Camera* camera = Camera::main(engine.activeScene());
  if (!camera) return std::nullopt;
  return convert(engine, *camera, depth);
}

std::optional<Vec3> pointerOnPlaneZ0(Engine& engine) {
  if (!engine.hasActiveScene()) return std::nullopt;
  Camera* camera = Camera::main(engine.activeScene());
  if (!camera) return std::nullopt;
  // Depth counts from the camera, so a camera at z = -10 needs depth 10 to land on z = 0.
  return convert(engine, *camera, -camera->transform().position().z);
}

Collider2D* colliderAt(Engine& engine, Vec2 point) {
  PhysicsWorld2D* world = engine.findSystem<PhysicsWorld2D>();
  if (!world) return nullptr;
  // 1u << 2 is 4; clearing that bit leaves every layer but layer 2 in the mask.
  return world->overlapPoint(point, kAllLayers & ~(1u << kIgnoreRaycastLayer));
}

}  // namespace ink
