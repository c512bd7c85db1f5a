#include "game/game_layers.h"

#include <initializer_list>

#include "engine/core/layers.h"
#include "engine/physics/physics_world2d.h"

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
  layers.setName(Backdrop, "Backdrop");
}

// Which game layers collide (x) and which pass through each other (.). Layers not listed
// (Default and the rest) keep colliding with everything.
//
//              Ground Player Enemy PWeapon EWeapon Dead Coins Collector
//   Ground       x      x      x      x       x     x     x      x
//   Player       .      .      x      .       x     .     x      .
//   Enemy               .      .      x       .     .     .      .
//   PWeapon                           .       x     .     .      .
//   EWeapon                                   .     .     .      .
//   Dead                                            x     .      .
//   Coins                                                 .      x
//   Collector                                                    .
//
// - A cart never collides with itself: drawn pieces lie 0.55 apart but are wider than that,
//   and only joined pairs skip each other, so pieces of one side meeting would shove the cart
//   apart (Player with PWeapon, Enemy with EWeapon, each with itself).
// - Everything of one side collides with everything of the other: that is the fight, and
//   contact damage needs the two pieces on different layers.
// - Broken pieces fall through both carts, so debris cannot wedge a wheel or hold a cart
//   up, but they still land on the floor and on each other.
// - Coins land on the floor and are picked up only by the player's cart and the collectors.
void GameLayers::configure(PhysicsWorld2D& world) {
  const int game[] = {Ground,           PlayerLayer, EnemyLayer, PlayerWeaponLayer,
                      EnemyWeaponLayer, DeadParts,   Coins,      CoinCollector};
  for (int a : game)
    for (int b : game)
      world.setLayerCollision(a, b, false);
  auto on = [&](int a, std::initializer_list<int> others) {
    for (int b : others)
      world.setLayerCollision(a, b, true);
  };
  on(Ground, {Ground, PlayerLayer, EnemyLayer, PlayerWeaponLayer, EnemyWeaponLayer, DeadParts,
              Coins, CoinCollector});
  on(PlayerLayer, {EnemyLayer, EnemyWeaponLayer, Coins});
  on(PlayerWeaponLayer, {EnemyLayer, EnemyWeaponLayer});
  on(DeadParts, {DeadParts});
  on(Coins, {CoinCollector});
}

}  // namespace ink
