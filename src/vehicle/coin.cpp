/*
 * Turns a touch into a paid coin. Collisions and triggers both lead to touched, which lets only
 * the player and CoinCollector layers through to PickUp; Piece::Monetize also schedules PickUp
 * directly. PickUp removes the colliders, moves the coin to the seat's position and pays through
 * GameHub when the flight ends.
 */
#include "vehicle/coin.h"

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/render/particle_system.h"
#include "engine/timing/tweens.h"
#include "game/game_hub.h"
#include "game/game_layers.h"
#include "sound/audio_manager.h"
#include "vehicle/cart.h"
#include "vehicle/piece.h"

namespace ink {

void Coin::onCollisionEnter2D(const Collision2D& collision) {
  if (collision.collider) touched(collision.collider->gameObject());
}

void Coin::onTriggerEnter2D(Collider2D& other) {
  touched(other.gameObject());
}

void Coin::touched(const GameObject& other) {
  const int layer = other.layer();
  if (layer == GameLayers::PlayerLayer || layer == GameLayers::CoinCollector) PickUp();
}

void Coin::PickUp() {
  if (pickedUp_.value) return;
  // Set before anything else, so that a touch and the scheduled pick-up cannot both pay.
  pickedUp_.value = true;
  for (Collider2D* c : gameObject().getComponents<Collider2D>())
    engine().destroy(*c);
  const GameHub* gc = GameHub::current.get();
  const Cart* player = gc ? gc->playerCart() : nullptr;
  // The seat where it is now; the coin does not chase it.
  const Vec3 target =
      player && player->seat ? player->seat->transform().position() : transform().position();
  // The callback runs half a second later, so it holds a Ref and looks up the coin and the GameHub
  // again instead of keeping plain pointers.
  Ref<Coin> self(this);
  engine().system<Tweens>().move(transform(), target, kFlightSeconds).onComplete([self] {
    Coin* coin = self.get();
    if (!coin) return;
    coin->gameObject().setActive(false);
    AudioManager::PlayEvent("coin");
    if (GameHub* g = GameHub::current.get()) {
      if (ParticleSystem* ps = g->coinEffect.get()) {
        const Vec3 at = coin->transform().position();
        ps->emitAt({at.x, at.y, Piece::kEffectZ}, 16);
      }
      g->AddCoins(1);
    }
  });
}

template class ComponentT<Coin>;

}  // namespace ink
