#include "game/game_layers.h"

#include "engine/core/layers.h"

namespace ink {

void GameLayers::name(LayerTable& layers) {
  layers.setName(Ground, "Ground");
  layers.setName(PlayerLayer, "PlayerLayer");
  layers.setName(EnemyLayer, "EnemyLayer");
  layers.setName(PlayerWeaponLayer, "PlayerWeaponLayer");
  layers.setName(EnemyWeaponLayer, "EnemyWeaponLayer");
  layers.setName(DeadParts, "DeadParts");
  layers.setName(Coins, "Coins");
  layers.setName(CoinCollector, "CoinCollector");
}

}  // namespace ink
