#pragma once

#include "engine/core/fields.h"

namespace ink {

class Cart;

/// Sets up every fight: arena, the player's blueprint cart and the opponent.
class LevelManager : public ComponentT<LevelManager> {
 public:
  static constexpr const char* kTypeName = "LevelManager";

  Ref<Cart> player;
  Ref<Cart> enemy;

  void Init() {}
  void OnStartFight();
};

}  // namespace ink
