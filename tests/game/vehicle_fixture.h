#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game_fixture.h"
#include "vehicle/cart.h"
#include "vehicle/piece.h"

namespace ink::test {

/// The whole game installed, running an empty scene with an orthographic main camera, where
/// a test builds the carts it needs piece by piece.
class VehicleWorld {
 public:
  VehicleWorld() {
    w->addScene(SceneDef{"vehicles", [](Scene& s) {
                           Camera& cam = createMainCamera(s);
                           cam.setOrthographic(true);
                           cam.setOrthographicSize(
                               7.5f);  // 128 pixels a unit: pointer positions map exactly
                         }});
    w->loadSceneNow(w->sceneIndex("vehicles"));
  }

  Engine& engine() { return w.engine(); }
  Scene& scene() { return w->activeScene(); }
  void frames(int n) { w.frames(n); }

  /// A kinematic piece with a body and a box collider, under parent when given.
  Piece& piece(const std::string& name, Vec3 position, GameObject* parent = nullptr) {
    GameObject& go = scene().createObject(name, parent ? &parent->transform() : nullptr);
    go.transform().setPosition(position);
    go.transform().setLocalScale({0.5f, 0.5f, 0.5f});
    go.addComponent<Rigidbody2D>().setKinematic(true);
    go.addComponent<BoxCollider2D>();
    go.addComponent<MeshRenderer>().material().color = {0.2f, 0.4f, 1, 1};
    return go.addComponent<Piece>();
  }

  GameObject& cartObject(const std::string& name = "Cart") {
    GameObject& root = scene().createObject(name);
    root.addComponent<Cart>();
    return root;
  }
  static Cart& cartOf(GameObject& root) { return *root.getComponent<Cart>(); }

  /// The pointer position (top-left origin) at which the main camera shows a world point of
  /// the plane z = 0.
  Vec2 pointerAt(Vec3 world) {
    const Camera* cam = Camera::main(scene());
    const Vec3 s = cam->worldToScreenPoint(world);
    return screenFromPointer({s.x, s.y}, static_cast<float>(engine().screenHeight()));
  }

  static int joints(const Piece& p) {
    return static_cast<int>(p.gameObject().getComponents<FixedJoint2D>().size());
  }
  static bool joined(const Piece& from, const Piece& to) {
    for (const FixedJoint2D* j : from.gameObject().getComponents<FixedJoint2D>())
      if (j->connectedBody() == to.gameObject().getComponent<Rigidbody2D>()) return true;
    return false;
  }

  GameWorld w;
};

}  // namespace ink::test
