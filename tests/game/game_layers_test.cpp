/*
 * Checks the table of colliding layers that a newly built world holds, without starting the game
 * scene, and that layer names resolve to the expected numbers.
 */
#include <gtest/gtest.h>

#include "engine/physics/physics_world2d.h"
#include "game/game_layers.h"
#include "game_fixture.h"

namespace ink {
namespace {

TEST(GameLayers, CartsHoldTogetherAndFightEachOther) {
  test::GameWorld w;
  const PhysicsWorld2D& world = w->system<PhysicsWorld2D>();
  using L = GameLayers;
  // Layers of one side ignore each other, so a cart's body and weapons don't push it apart; dead
  // parts still land on the ground but pass through carts.
  const struct {
    int a, b;
    bool collide;
  } cases[] = {
      {L::PlayerLayer, L::PlayerLayer, false},
      {L::PlayerLayer, L::PlayerWeaponLayer, false},
      {L::EnemyLayer, L::EnemyWeaponLayer, false},
      {L::EnemyWeaponLayer, L::EnemyWeaponLayer, false},
      {L::PlayerLayer, L::EnemyLayer, true},
      {L::PlayerWeaponLayer, L::EnemyLayer, true},
      {L::PlayerLayer, L::EnemyWeaponLayer, true},
      {L::PlayerWeaponLayer, L::EnemyWeaponLayer, true},
      {L::Ground, L::PlayerLayer, true},
      {L::Ground, L::EnemyWeaponLayer, true},
      {L::DeadParts, L::Ground, true},
      {L::DeadParts, L::PlayerLayer, false},
      {L::DeadParts, L::EnemyWeaponLayer, false},
      {L::Coins, L::PlayerLayer, true},
      {L::Coins, L::CoinCollector, true},
      {L::Coins, L::EnemyLayer, false},
      {L::Default, L::EnemyLayer, true},
  };
  // Both orders are asked, so a pair entered one way round only would fail.
  for (const auto& c : cases) {
    EXPECT_EQ(world.layerCollides(c.a, c.b), c.collide) << c.a << " with " << c.b;
    EXPECT_EQ(world.layerCollides(c.b, c.a), c.collide) << c.b << " with " << c.a;
  }
  // The literal pins the number itself, which a comparison with the constant would not.
  EXPECT_EQ(w->layers().byName("EnemyWeaponLayer"), 12);
  EXPECT_EQ(w->layers().byName("DeadParts"), L::DeadParts);
}

}  // namespace
}  // namespace ink
