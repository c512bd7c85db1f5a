/*
 * Turns pointer swipes into forces on the player's cart. The frame update reads the input and
 * stores a direction and a speed, and the physics step reads these two to push each live wheel. A
 * reversal also alerts the opponent's controller and swaps the wheel smoke. A separate keyboard
 * component pushes two bodies directly.
 */
#include "fight/player_controller.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "fight/enemy_controller.h"
#include "game/ab_test_manager.h"
#include "game/game_hub.h"
#include "vehicle/cart.h"
#include "vehicle/wheel_visual.h"

namespace ink {

bool fightRunning() {
  const GameHub* gc = GameHub::current.get();
  // True also proves that the hub exists, and the rider code relies on this when it dereferences
  // the hub without a check.
  return gc && gc->State == GameHub::States::play;
}

namespace {

void play(const Ref<ParticleSystem>& ps) {
  if (ParticleSystem* p = ps.get()) p->play();
}
void stop(const Ref<ParticleSystem>& ps) {
  if (ParticleSystem* p = ps.get()) p->stop();
}

ParticleSystem* smokeOf(const Piece* wheel, bool turn) {
  if (!wheel) return nullptr;
  GameObject* child = wheel->gameObject().find("SmokeWheels");
  ParticleSystem* ps = child ? child->getComponent<ParticleSystem>() : nullptr;
  // The back wheel's smoke blows the other way.
  if (ps && turn) child->transform().rotateLocal({0, 180, 0});
  return ps;
}

}  // namespace

void PlayerController::start() {
  cart = gameObject().getComponent<Cart>();
  GameHub* gc = GameHub::current.get();
  if (const Cart* enemy = gc ? gc->enemyCart() : nullptr)
    enemyController = enemy->gameObject().getComponent<EnemyController>();
  wheels.clear();
  for (WheelVisual* w : gameObject().getComponentsInChildren<WheelVisual>())
    wheels.emplace_back(w);
  const ABTestManager* ab = ABTestManager::instance.get();
  const std::optional<UpgradeState> up = gc ? gc->upgrades() : std::nullopt;
  if (ab && ab->incremental && up) {
    const UpgradeState& um = *up;
    engine().log().info(std::to_string(um.lvlHealth));
    for (Piece* p : gameObject().getComponentsInChildren<Piece>())
      p->SetPlayerHp(um.playerHpMultiplicator, um.playerHpReductionMultiplicator);
  }
  // With the default fields, full speed takes 1 * 100 = 100 pixels of swipe; here it takes 2 * 50
  // = 100 as well, but the top speed is doubled.
  if (ab && ab->highSpeed) {
    maxSpeed = 2;
    controlMultiplier = 50;
  }
}

void PlayerController::findSmoke() {
  const Cart* c = cart.get();
  if (!c) return;
  // Runs every frame of the fight, so smoke that is not there yet is looked for again, and smoke
  // once found is kept.
  if (!smokeBack) smokeBack = smokeOf(c->backWheel.get(), true);
  if (!smokeFront) smokeFront = smokeOf(c->frontWheel.get(), false);
}

// Moving the anchor to the turning point makes the swipe length, and with it the speed, start
// again from zero.
void PlayerController::reverse(int dir, Vec2 at) {
  lastDirChangeMousePos = at;
  goDir = dir;
  if (EnemyController* e = enemyController.get()) e->onPlayerChangeDir();
  // The wheel that leads in the new direction smokes.
  play(dir > 0 ? smokeBack : smokeFront);
  stop(dir > 0 ? smokeFront : smokeBack);
}

void PlayerController::update() {
  if (!fightRunning()) return;
  findSmoke();
  Input& in = engine().input();
  // The keys set only the direction, and the strength still comes from the swipe. With both held,
  // left wins because it is tested last.
  if (in.keyHeld(Key::Right)) goDir = 1;
  if (in.keyHeld(Key::Left)) goDir = -1;
  const Vec2 pointer = in.pointerPosition();
  // A new touch resets both positions, so the jump from where the last swipe ended is not taken
  // for a move.
  if (in.pointerDown()) lastDirChangeMousePos = prevMousePos = pointer;
  if (in.pointerHeld() || in.pointerDown()) {
    // A goDir of 0 counts as a turn too, so the first sideways move of a swipe also goes through
    // reverse. Further moves the same way only lengthen the swipe.
    if (pointer.x > prevMousePos.x && goDir <= 0)
      reverse(1, pointer);
    else if (pointer.x < prevMousePos.x && goDir >= 0)
      reverse(-1, pointer);
    // With a turn at x 300 and a controlMultiplier of 50, a pointer at 340 gives 40 / 50 = 0.8,
    // and one at 450 gives 3, which is cut to a maxSpeed of 2.
    speed = std::fabs(pointer.x - lastDirChangeMousePos.x) / controlMultiplier;
    if (speed > maxSpeed) speed = maxSpeed;
    prevMousePos = pointer;
    for (const Ref<WheelVisual>& w : wheels)
      if (WheelVisual* v = w.get()) v->RotateWheels(speed * static_cast<float>(goDir) * 10);
  }
  if (in.pointerUp()) {
    // Letting go only stops the push; no braking force is applied here.
    goDir = 0;
    speed = 0;
    stop(smokeBack);
    stop(smokeFront);
  }
}

void PlayerController::fixedUpdate() {
  if (!fightRunning()) return;
  const Cart* c = cart.get();
  if (!c) return;
  const Vec3 right = transform().right();
  for (const Ref<Piece>& ref : c->wheels) {
    const Piece* w = ref.get();
    if (!w || w->hp <= 0) continue;
    Rigidbody2D* rb = w->rb.get();
    float t = c->thrust;
    // With a thrust of 100 and goDir 1 the back wheel gets 80 and the front one 120; with goDir -1
    // the two swap. Other wheels keep 100. The result is then scaled by speed.
    if (ref == c->backWheel) t -= kWheelBias * static_cast<float>(goDir);
    if (ref == c->frontWheel) t += kWheelBias * static_cast<float>(goDir);
    if (goDir == 0 || !rb) continue;
    const float k = static_cast<float>(goDir) * t * speed;
    rb->addForce(Vec2(right.x, right.y) * k);
  }
}

// Runs whether or not a fight is on. The two arrow keys act on different bodies, so holding both
// pushes both.
void DriveControl::update() {
  Input& in = engine().input();
  // Each body is pushed along its own right axis.
  auto push = [&](Rigidbody2D* rb, float sign) {
    if (!rb) return;
    const Vec3 right = rb->transform().right();
    rb->addForce(Vec2(right.x, right.y) * (thrust * sign));
  };
  if (in.keyHeld(Key::Right)) push(rbRight.get(), 1);
  if (in.keyHeld(Key::Left)) push(rbLeft.get(), -1);
  if (in.keyHeld(Key::Up) && confetti) confetti->setActive(true);
}

void PlayerController::describe(Fields<PlayerController>& f) {
  f("smokeBack", &PlayerController::smokeBack)("smokeFront", &PlayerController::smokeFront)(
      "maxSpeed", &PlayerController::maxSpeed)("controlMultiplier",
                                               &PlayerController::controlMultiplier);
}

void DriveControl::describe(Fields<DriveControl>& f) {
  f("rbRight", &DriveControl::rbRight)("rbLeft", &DriveControl::rbLeft)(
      "seat", &DriveControl::seat)("confetti", &DriveControl::confetti)(
      "thrust", &DriveControl::thrust)("defeated", &DriveControl::defeated);
}

template class ComponentT<PlayerController>;
template class ComponentT<DriveControl>;

}  // namespace ink
