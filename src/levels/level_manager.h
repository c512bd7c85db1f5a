#pragma once

#include <memory>

#include "engine/core/fields.h"
#include "engine/render/material.h"

namespace ink {

class Cart;

/// Sets up every fight: arena, the player's blueprint cart and the opponent.
class LevelManager : public ComponentT<LevelManager> {
 public:
  static constexpr const char* kTypeName = "LevelManager";

  Ref<Cart> player;
  Ref<Cart> enemy;
  /// Material of opponent-style carts.
  std::shared_ptr<Material> enemyMaterial;

  void Init() {}
  void OnStartFight();
  /// Mounts the cannon for a watched video.
  void AddCannonRV() {}
};

}  // namespace ink
