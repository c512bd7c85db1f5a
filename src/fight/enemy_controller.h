#pragma once

#include "engine/core/component_t.h"

namespace ink {

class Cart;
class PlayerController;

/// Drives the opponent's cart: it mirrors the player's direction after a short random delay
/// and turns back near either end of its stretch of the arena.
class EnemyController : public ComponentT<EnemyController> {
 public:
  static constexpr const char* kTypeName = "EnemyController";

  /// The stretch of the arena the seat is kept in, world x in world units.
  static constexpr float kRightEdge = 20;
  static constexpr float kLeftEdge = -4;
  /// Reaction time to a reversal of the player, real seconds.
  static constexpr float kMinDelay = 0.1f;
  static constexpr float kMaxDelay = 0.5f;
  /// The share of the cart's thrust each live wheel gets in every fight (`mult` after set-up).
  static constexpr float kFightMult = 0.5f;

  Ref<Cart> cart;
  Ref<PlayerController> playerController;
  /// -1 left, 1 right, 0 still.
  float goDir = 0;
  /// The share of the cart's thrust each live wheel gets.
  float mult = 0.65f;

  /// Answers a reversal of the player after the reaction time.
  void onPlayerChangeDir();

 protected:
  void start() override;
  void fixedUpdate() override;
};

}  // namespace ink
