#include "vehicle/piece.h"

#include <algorithm>

#include "economy/upgrade_manager.h"
#include "engine/core/engine.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/timing/tweens.h"
#include "game/game_controller.h"
#include "game/game_layers.h"
#include "vehicle/cart.h"
#include "vehicle/piece_visual.h"
#include "vehicle/weapon.h"

namespace ink {

void Piece::awake() {
  baseHP = hp;
  Transform* parent = transform().parent();
  cart = parent ? parent->gameObject().getComponent<Cart>() : nullptr;
  rb = gameObject().getComponent<Rigidbody2D>();
  if (!outline)
    if (GameObject* o = gameObject().find("outline")) outline = o->getComponent<SpriteRenderer>();
  if (GameObject* c = gameObject().find("outline/checkmark"))
    checkbox = c->getComponent<SpriteRenderer>();
  // Each piece plays its own hit effect where it is; a weapon keeps the one it was given.
  if (collidePS && !gameObject().getComponent<Weapon>()) {
    GameObject& copy = gameObject().scene()->instantiate(collidePS->gameObject(), &transform());
    collidePS = copy.getComponent<ParticleSystem>();
  }
}

void Piece::update() {
  if (cooldown < 0)
    cooldown = 0;
  else if (cooldown > 0)
    cooldown -= engine().time().deltaTime();
}

void Piece::Join(Piece& to) {
  if (const Weapon* w = gameObject().getComponent<Weapon>(); w && w->poking) {
    engine().log().info("poking connect");
    return;
  }
  Rigidbody2D* other = to.rb ? to.rb.get() : to.gameObject().getComponent<Rigidbody2D>();
  gameObject().addComponent<FixedJoint2D>().setConnectedBody(other);
}

void Piece::PunchScale(Vec3 punch, float duration) {
  if (twPunch_.value) return;
  Ref<Piece> self(this);
  twPunch_.value =
      engine().system<Tweens>().punchScale(transform(), punch, duration, 10, 1).onComplete([self] {
        if (self) self->twPunch_.value.reset();
      });
}

void Piece::UpdateVisual() {
  if (visuals.size() < 2) return;
  for (const Ref<GameObject>& v : visuals)
    if (v && v->activeSelf()) v->setActive(false);
  const GameController* gc = GameController::inst.get();
  const int lvlHealth = gc && gc->upgradeManager ? gc->upgradeManager->lvlHealth : 1;
  const size_t index =
      std::min(static_cast<size_t>(std::max(lvlHealth, 0) / 2), visuals.size() - 1);
  if (GameObject* v = visuals[index].get()) {
    v->setActive(true);
    currentVisual = v->getComponent<PieceVisual>();
  }
}

void Piece::PlaceVisual(const Piece& neighbor) {
  const PieceVisual* visual = currentVisual.get();
  if (!visual) return;
  const Vec3 dir = neighbor.transform().position() - transform().position();
  const Vec3 e = eulerFromQuat(lookRotation(dir, visual->RotAxis()));
  Random& random = engine().random();
  const Vec3 spread = visual->rotationRandomization;
  const float rx = random.range(-spread.x, spread.x);
  const float ry = random.range(-spread.y, spread.y);
  const float rz = random.range(-spread.z, spread.z);
  transform().setEulerAngles(e + visual->rotationOffset + Vec3(rx, ry, rz));
}

void Piece::Hit(float amount) {
  cooldown = 0.2f;
  hp -= amount;
  recolour();
  if (hp <= 0 && alive) breakApart();
}

void Piece::recolour() {
  const float saturation = baseHP != 0 ? std::max(hp / baseHP, 0.0f) : 0.0f;
  for (MeshRenderer* mr : gameObject().getComponentsInChildren<MeshRenderer>()) {
    if (!mr->enabled()) continue;
    float h = 0, s = 0, v = 0;
    rgbToHsv(mr->color(), h, s, v);
    mr->material().color = hsvToRgb(h, saturation, v, 1);
  }
}

void Piece::breakApart() {
  damage = 0;
  alive = false;
  gameObject().setLayer(GameLayers::DeadParts);
  for (FixedJoint2D* j : gameObject().getComponents<FixedJoint2D>())
    engine().destroy(*j);
  if (!cart || !rb) return;
  for (FixedJoint2D* j : cart->gameObject().getComponentsInChildren<FixedJoint2D>())
    if (j->connectedBody() == rb.get()) engine().destroy(*j);
}

}  // namespace ink
