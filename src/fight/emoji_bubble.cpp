/*
 * Puts a randomly chosen face on the opponent's seat once a fight is decided. Enabling the bubble
 * picks the face list from the hub's state, so that state must be set first; in any state but a
 * win or a loss nothing is shown anew.
 */
#include "fight/emoji_bubble.h"

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "game/game_hub.h"
#include "vehicle/cart.h"

namespace ink {

void EmojiBubble::onEnable() {
  const GameHub* gc = GameHub::current.get();
  if (!gc) return;
  if (gc->State == GameHub::States::gameover)
    Lose();
  else if (gc->State == GameHub::States::win)
    Win();
}

void EmojiBubble::Win() {
  show(winEmojis);
}

void EmojiBubble::Lose() {
  show(loseEmojis);
}

void EmojiBubble::show(const std::vector<std::string>& faces) {
  const GameHub* gc = GameHub::current.get();
  const Cart* enemy = gc ? gc->currEnemy.enemy.get() : nullptr;
  if (enemy && enemy->seat) {
    // The parent changes first, because the local position set next is measured from the seat.
    transform().setParent(&enemy->seat->transform(), true);
    transform().setLocalPosition({0, 0, 0});
  }
  // An empty list keeps the current sprite, and the draw below needs at least one face.
  if (faces.empty() || !emoji) return;
  const int i = engine().random().range(0, static_cast<int>(faces.size()));
  emoji->setSpritePath(faces[static_cast<size_t>(i)]);
}

void EmojiBubble::lateUpdate() {
  // Upright however the seat turns.
  transform().setRotation(kQuatIdentity);
}

void EmojiBubble::describe(Fields<EmojiBubble>& f) {
  f("winEmojis", &EmojiBubble::winEmojis)("loseEmojis", &EmojiBubble::loseEmojis)(
      "emoji", &EmojiBubble::emoji);
}

template class ComponentT<EmojiBubble>;

}  // namespace ink
