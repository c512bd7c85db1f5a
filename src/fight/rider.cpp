/*
 * Ends the fight according to what happens to the figure on a seat. A fall below the height limit
 * is found in the frame update, while ground contact and weapon strikes come in as collisions;
 * each path requires a running fight, reports a win for an enemy rider or a loss for the player's,
 * and schedules a camera move. A separate trigger script swaps a seated figure for a speared one
 * and leaves the fight's state alone.
 */
#include "fight/rider.h"

#include "camera/multiple_target_camera.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/timing/tweens.h"
#include "fight/player_controller.h"
#include "game/game_hub.h"
#include "game/game_layers.h"
#include "sound/audio_manager.h"
#include "vehicle/cart.h"
#include "vehicle/piece.h"
#include "vehicle/weapon.h"

namespace ink {

void Rider::start() {
  const GameHub* gc = GameHub::current.get();
  lm = gc ? gc->levelManager : nullptr;
  seat = gameObject().getComponent<Piece>();
  multiCamera = gameObject().scene()->findObjectOfType<MultipleTargetCamera>(true);
}

void Rider::zoomLater(float seconds, void (MultipleTargetCamera::*zoom)()) {
  // Through the controller's camera, so the fight camera of the scene gets the call.
  engine().system<Tweens>().delayedCall(seconds, [zoom] {
    GameHub* gc = GameHub::current.get();
    if (MultipleTargetCamera* cam = gc ? gc->multiCamera.get() : nullptr) (cam->*zoom)();
  });
}

// Removes the fixed joints on the rider's own object; a joint held by another object is not
// touched.
void Rider::looseFromCart() {
  for (FixedJoint2D* j : gameObject().getComponents<FixedJoint2D>())
    engine().destroy(*j);
}

void Rider::update() {
  // The countdown can overshoot: 0.01 left minus a frame of 0.016 gives -0.006, which the next
  // frame sets to 0. A negative value already lets strikes count.
  if (cooldown < 0)
    cooldown = 0;
  else if (cooldown > 0)
    cooldown -= engine().time().deltaTime();
  // The running check also guarantees the hub dereferenced below. A height exactly at the limit is
  // not yet a fall.
  if (transform().position().y >= kFallHeight || !fightRunning()) return;
  AudioManager::PlayEvent("down");
  GameHub& gc = *GameHub::current;
  if (isEnemy) {
    gc.Win();
    zoomLater(kFallWinZoomDelay, &MultipleTargetCamera::VictoryFallZoom);
  } else {
    gc.Lose();
    zoomLater(kZoomDelay, &MultipleTargetCamera::LossFallZoom);
  }
}

void Rider::onCollisionEnter2D(const Collision2D& collision) {
  if (!fightRunning() || !collision.collider) return;
  GameObject& other = collision.collider->gameObject();
  // The ground is tested before the cooldown and the seat's state, so neither of them can hold
  // back a ground contact.
  if (other.compareTag(GameTags::Ground)) {
    groundContact();
    return;
  }
  Piece* s = seat.get();
  if (!s || !s->alive || cooldown > 0) return;
  const int layer = other.layer();
  if (layer != kStrikeLayerA && layer != kStrikeLayerB) return;
  // The layer alone is not enough: the object hit must itself carry a Weapon. Its Piece may be
  // absent, and strike accepts null for that.
  if (!other.getComponent<Weapon>()) return;
  strike(other.getComponent<Piece>());
}

void Rider::groundContact() {
  cooldown = kCooldown;
  // A seat marked dead makes the collision handler ignore later weapon strikes on this rider.
  if (Piece* s = seat.get()) s->alive = false;
  if (GameObject* circle = gameObject().find(isEnemy ? "FallCircleRed" : "FallCircleBlue"))
    if (ParticleSystem* ps = circle->getComponent<ParticleSystem>()) {
      // The effect is turned upright in world space, since the rider may have tumbled before
      // landing.
      circle->transform().setRotation(kQuatIdentity);
      ps->play();
    }
  looseFromCart();
  AudioManager::PlayEvent("down");
  GameHub& gc = *GameHub::current;
  if (isEnemy) {
    engine().log().info("WIN!");
    gc.Win();
    zoomLater(kZoomDelay, &MultipleTargetCamera::LossFallZoom);
  } else {
    engine().log().info("LOSE!");
    gc.Lose();
    zoomLater(kZoomDelay, &MultipleTargetCamera::VictoryFallZoom);
  }
}

// Must be called only while the fight runs, because the hub is used unchecked. The cooldown is set
// here as well, so further weapon contacts within 0.2 seconds are ignored.
void Rider::strike(Piece* striker) {
  cooldown = kCooldown;
  if (ParticleSystem* ps = bloodPS.get()) ps->play();
  GameHub& gc = *GameHub::current;
  // The carts as the level manager placed them; none when the rider found no level manager.
  const bool placed = static_cast<bool>(lm);
  const Cart* loser = nullptr;
  if (isEnemy) {
    engine().log().info("headshot WIN!");
    if (striker && striker->collideCritical) striker->collideCritical->play();
    gc.Win();
    loser = placed ? gc.enemyCart() : nullptr;
  } else {
    engine().log().info("headshot LOSE!");
    gc.Lose();
    loser = placed ? gc.playerCart() : nullptr;
  }
  zoomLater(kZoomDelay, &MultipleTargetCamera::VictoryZoom);
  // Each remaining weapon of the losing cart is hit for one more than its hp, so 30 hp takes a hit
  // of 31.
  if (loser)
    for (const Ref<Piece>& w : loser->weapons)
      if (Piece* p = w.get()) p->Hit(p->hp + 1);
  // Skewered: off its own cart and onto the lance's tip.
  looseFromCart();
  // Without a striking piece the fight is still decided and the rider is loose, but it is attached
  // to nothing.
  if (!striker) return;
  const Weapon* weapon = striker->gameObject().getComponent<Weapon>();
  if (weapon && weapon->stickPoint)
    transform().setPosition(weapon->stickPoint->transform().position());
  // Joined after the move, so that the rider is already at the tip when the two are connected.
  if (Piece* s = seat.get()) s->Join(*striker);
}

void BloodScript::onTriggerEnter2D(Collider2D& other) {
  // Only the player's spear tag counts. Each of the effect and the two figures is optional, so a
  // partly filled setup still does the rest.
  if (!other.gameObject().compareTag(GameTags::PlayerSpear)) return;
  engine().log().info("enemy player speared");
  if (ParticleSystem* ps = blood.get()) ps->play();
  if (victimSeated) victimSeated->setActive(false);
  if (victimSpeared) victimSpeared->setActive(true);
}

void Rider::describe(Fields<Rider>& f) {
  f("isEnemy", &Rider::isEnemy)("bloodPS", &Rider::bloodPS);
}

void BloodScript::describe(Fields<BloodScript>& f) {
  f("blood", &BloodScript::blood)("seat", &BloodScript::seat)(
      "victimSeated", &BloodScript::victimSeated)("victimSpeared", &BloodScript::victimSpeared);
}

template class ComponentT<Rider>;
template class ComponentT<BloodScript>;

}  // namespace ink
