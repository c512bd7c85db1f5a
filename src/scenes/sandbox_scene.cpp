/*
 * Sets up the physics bodies first, then hands the scene to the visuals and the interface. The
 * object names are a contract: addSandboxVisuals looks up "Ground", "Wheel" and "Box0", "Box1" and
 * so on, stopping at the first number it cannot find.
 */
#include "scenes/sandbox_scene.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/rigidbody2d.h"
#include "scenes/sandbox_ui.h"
#include "scenes/sandbox_visuals.h"

namespace ink {
namespace {
constexpr int kBoxes = 8;
constexpr float kBoxWidth = 0.55f;
}  // namespace

void buildSandboxScene(Scene& scene) {
  GameObject& ground = scene.createObject("Ground");
  ground.setTag("Ground");
  ground.transform().setPosition({0, -1, 0});
  ground.addComponent<BoxCollider2D>().setSize({40, 1});

  // A gently tilted row of boxes, each welded to the one before, with a wheel under the last.
  Rigidbody2D* previous = nullptr;
  for (int i = 0; i < kBoxes; ++i) {
    GameObject& box = scene.createObject("Box" + std::to_string(i));
    box.transform().setPosition({-2.0f + i * kBoxWidth, 4.0f + i * 0.15f, 0});
    box.transform().setEulerAngles({0, 0, 8});
    Rigidbody2D& body = box.addComponent<Rigidbody2D>();
    box.addComponent<BoxCollider2D>().setSize({kBoxWidth, 0.3f});
    // The first box has no predecessor and so gets no joint.
    if (previous) box.addComponent<FixedJoint2D>().setConnectedBody(previous);
    previous = &body;
  }
  GameObject& wheel = scene.createObject("Wheel");
  // Uses the last box's x; with 8 boxes that box sits at (1.85, 5.05) and the wheel at (1.85,
  // 4.5), 0.55 below.
  wheel.transform().setPosition({-2.0f + (kBoxes - 1) * kBoxWidth, 3.3f + kBoxes * 0.15f, 0});
  wheel.addComponent<Rigidbody2D>();
  wheel.addComponent<CircleCollider2D>().setRadius(0.5f);
  wheel.addComponent<FixedJoint2D>().setConnectedBody(previous);

  // Must follow the colliders, whose sizes the visuals read.
  addSandboxVisuals(scene);
  addSandboxUi(scene);
}

}  // namespace ink
