#include "scenes/sandbox_visuals.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"

namespace ink {
namespace {

// Smaller z is nearer the camera: boxes span z -0.3..0.3, the ground starts at -0.9 and runs
// back, ink and dust sit in front of both.
constexpr float kBoxDepth = 0.6f;
constexpr float kGroundFront = -0.9f, kGroundDepth = 8;
constexpr float kInkZ = -1.0f;
constexpr float kDustZ = -0.6f;

/// Appends the pointer's world position (on the plane z = kInkZ) to a line while it is held; a
/// new press starts a new stroke. Presses on the user interface are left to it.
class PointerInk : public ComponentT<PointerInk> {
 public:
  static constexpr const char* kTypeName = "PointerInk";

 protected:
  void update() override {
    const Input& in = engine().input();
    LineRenderer* line = gameObject().getComponent<LineRenderer>();
    Camera* camera = Camera::main(*gameObject().scene());
    if (!line || !camera) return;
    if (in.pointerDown()) {
      drawing_.value = !in.isPointerOverUi();
      if (drawing_.value) line->clear();
    }
    if (!in.pointerHeld()) drawing_.value = false;
    if (!drawing_.value) return;
    const std::optional<Vec3> p = camera->pointerToWorld(in, kInkZ);
    if (!p) return;
    const auto& pts = line->positions();
    if (pts.empty() || glm::length(*p - pts.back()) > 0.04f) line->addPosition(*p);
  }

 private:
  NotCopied<bool> drawing_;
};

/// Puffs dust where its box lands on the ground, more for a harder landing.
class LandingDust : public ComponentT<LandingDust> {
 public:
  static constexpr const char* kTypeName = "LandingDust";
  Ref<ParticleSystem> dust;

 protected:
  void onCollisionEnter2D(const Collision2D& c) override {
    ParticleSystem* ps = dust.get();
    if (!ps || !c.collider || c.contactCount == 0) return;
    const GameObject& other = c.gameObject();
    if (!other.compareTag("Ground") && other.name != "Ground") return;
    const float speed = glm::length(c.relativeVelocity);
    if (speed < 1.0f) return;
    const Vec2 at = c.contacts[0].point;
    ps->transform().setPosition({at.x, at.y, kDustZ});
    ps->emit(std::clamp(static_cast<int>(speed * 4), 4, 40));
  }
};

GameObject& addVisual(GameObject& body, MeshKind kind, Vec3 scale, std::shared_ptr<Material> m) {
  GameObject& v = body.scene()->createObject(body.name + " Visual", &body.transform());
  v.transform().setLocalPosition({0, 0, 0});
  v.transform().setLocalScale(scale);
  MeshRenderer& r = v.addComponent<MeshRenderer>();
  r.setMesh(kind);
  r.setSharedMaterial(std::move(m));
  return v;
}

}  // namespace

void addSandboxVisuals(Scene& scene) {
  GameObject& cam = scene.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.transform().setPosition({0, 1.8f, -10});
  cam.transform().setEulerAngles({8, 0, 0});  // a little from above, to see the ground's top
  Camera& camera = cam.addComponent<Camera>();
  camera.setBackgroundColor({0.93f, 0.91f, 0.86f, 1});  // paper

  GameObject& sun = scene.createObject("Directional Light");
  sun.transform().setEulerAngles({50, -30, 0});
  sun.addComponent<Light>();

  if (GameObject* ground = scene.findObject("Ground")) {
    Vec2 size{40, 1};
    if (auto* box = ground->getComponent<BoxCollider2D>()) size = box->size();
    auto earth = std::make_shared<Material>(Material{{0.45f, 0.55f, 0.38f, 1}});
    // Deeper than the collider below its top, so that the earth fills the bottom of the view.
    constexpr float kBelow = 12;
    GameObject& v =
        addVisual(*ground, MeshKind::Box, {size.x, size.y + kBelow, kGroundDepth}, earth);
    v.transform().setLocalPosition({0, -kBelow / 2, kGroundFront + kGroundDepth / 2});
  }

  GameObject& dustObject = scene.createObject("Landing Dust");
  ParticleSystem& dust = dustObject.addComponent<ParticleSystem>();
  dust.setBurstCount(0);
  dust.setStartLifetime(0.6f);
  dust.setStartSpeed(2.5f);
  dust.setSpreadAngle(75);
  dust.setStartSizeRange(0.05f, 0.14f);
  dust.setStartColorRange({0.55f, 0.47f, 0.36f, 0.9f}, {0.75f, 0.68f, 0.55f, 0.9f});
  dust.setGravity({0, -6, 0});

  // Warm wood tones, one shared material per box so that damage can tint a piece alone.
  for (int i = 0;; ++i) {
    GameObject* box = scene.findObject("Box" + std::to_string(i));
    if (!box) break;
    Vec2 size{0.5f, 0.5f};
    if (auto* c = box->getComponent<BoxCollider2D>()) size = c->size();
    const Color wood = hsvToRgb(0.07f + 0.015f * static_cast<float>(i % 4), 0.55f, 0.85f);
    addVisual(*box, MeshKind::Box, {size.x, size.y, kBoxDepth},
              std::make_shared<Material>(Material{wood}));
    box->addComponent<LandingDust>().dust = &dust;
  }

  if (GameObject* wheel = scene.findObject("Wheel")) {
    float radius = 0.5f;
    if (auto* c = wheel->getComponent<CircleCollider2D>()) radius = c->radius();
    auto rubber = std::make_shared<Material>(Material{{0.2f, 0.2f, 0.22f, 1}});
    addVisual(*wheel, MeshKind::Cylinder, {radius * 2, radius * 2, kBoxDepth * 0.8f},
              std::move(rubber));
    // A hub that shows the wheel turning.
    auto hub = std::make_shared<Material>(Material{{0.85f, 0.75f, 0.3f, 1}});
    GameObject& h = addVisual(*wheel, MeshKind::Box, {radius * 0.9f, radius * 0.25f, 0.1f}, hub);
    h.name = "Wheel Hub";
    h.transform().setLocalPosition({0, 0, -kBoxDepth * 0.4f - 0.05f});
  }

  GameObject& ink = scene.createObject("Pointer Ink");
  LineRenderer& line = ink.addComponent<LineRenderer>();
  line.setWidth(0.08f);
  line.setColor({0.12f, 0.12f, 0.2f, 1});
  ink.addComponent<PointerInk>();
}

}  // namespace ink
