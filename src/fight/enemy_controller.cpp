/*
 * Steers the opponent's cart against the player's. The player's controller reports each swipe
 * reversal, a delayed call then sets goDir to the opposite of the player's direction, and the
 * physics step turns goDir into a push on the live wheels.
 */
#include "fight/enemy_controller.h"

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/timing/tweens.h"
#include "fight/player_controller.h"
#include "game/ab_test_manager.h"
#include "game/game_hub.h"
#include "vehicle/cart.h"

namespace ink {

void EnemyController::start() {
  cart = gameObject().getComponent<Cart>();
  GameHub* gc = GameHub::current.get();
  if (const Cart* player = gc ? gc->playerCart() : nullptr)
    playerController = player->gameObject().getComponent<PlayerController>();
  // Replaces the field's initial 0.65, so a value set before start has no effect.
  mult = kFightMult;
  const ABTestManager* ab = ABTestManager::instance.get();
  const std::optional<UpgradeState> up = gc ? gc->upgrades() : std::nullopt;
  if (ab && ab->incremental && up) {
    const UpgradeState& um = *up;
    for (Piece* p : gameObject().getComponentsInChildren<Piece>())
      p->SetEnemyHp(um.hpMultiplicator, um.hpReductionMultiplicator);
  }
}

void EnemyController::onPlayerChangeDir() {
  const float delay = engine().random().range(kMinDelay, kMaxDelay);
  Ref<EnemyController> self(this);
  // The player's direction is read when the reaction fires, not now.
  engine().system<Tweens>().delayedCall(
      delay,
      [self] {
        EnemyController* e = self.get();
        if (!e) return;
        const PlayerController* p = e->playerController.get();
        // A player going right (1) gives -1 here; a stopped or absent player gives 0, which ends
        // the push.
        e->goDir = -static_cast<float>(p ? p->goDir : 0);
      },
      true, this);
}

void EnemyController::fixedUpdate() {
  if (!fightRunning()) return;
  const Cart* c = cart.get();
  if (!c) return;
  const float seatX = c->seat ? c->seat->transform().position().x : 0;
  // Only a cart still heading outwards is turned: at seat x 20.5 a goDir of 1 becomes -1, while a
  // goDir of -1 is left alone.
  if (goDir > 0 && seatX > kRightEdge) {
    goDir = -1;
    engine().log().info("close to rightedge");
  }
  if (goDir < 0 && seatX < kLeftEdge) goDir = 1;
  if (goDir == 0) return;
  const Vec3 right = transform().right();
  // A cart thrust of 100 with mult 0.5 pushes each live wheel with 50, so the total drive shrinks
  // as wheels are lost.
  const Vec2 force = Vec2(right.x, right.y) * (goDir * c->thrust * mult);
  for (const Ref<Piece>& ref : c->wheels) {
    const Piece* w = ref.get();
    if (!w || w->hp <= 0) continue;
    if (Rigidbody2D* rb = w->rb.get()) rb->addForce(force);
  }
}

template class ComponentT<EnemyController>;

}  // namespace ink
