#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fight/enemy_controller.h"
#include "levels/level_manager.h"
#include "vehicle_fixture.h"

namespace ink {
namespace {

using test::VehicleWorld;

struct Drive {
  float travelled = 0;  // towards the player, world units
  float lift = 0;       // highest the seat rose above where it started
  bool ended = false;   // the rider fell: the cart tipped over
};

/// Places the template where a fight puts the opponent, on the arena's flat floor, sets it
/// loose and lets its own driver charge at the player for two seconds, with nothing in its way.
Drive charge(VehicleWorld& v, const std::string& path) {
  const GameObject& t = v.engine().resources().requireTemplate(path);
  GameObject& copy = v.scene().instantiate(t, LevelManager::kEnemyStart, kQuatIdentity);
  copy.transform().setLocalScale({-1, 1, 1});
  Cart& cart = VehicleWorld::cartOf(copy);
  cart.Activate();
  v.frames(1);  // the driver's set-up
  EnemyController& driver = *copy.getComponent<EnemyController>();
  const Vec3 start = cart.seat->transform().position();
  driver.goDir = -1;
  Drive d;
  for (int i = 0; i < 120; ++i) {
    v.frames(1);
    d.lift = std::max(d.lift, cart.seat->transform().position().y - start.y);
  }
  d.travelled = start.x - cart.seat->transform().position().x;
  GameController& gc = *GameController::inst;
  d.ended = gc.State != GameController::States::play;
  gc.State = GameController::States::play;
  v.engine().destroy(copy);
  v.frames(1);
  return d;
}

// An opponent whose drive cannot beat its wheels' grip only ever moves when it is pushed: the
// player waits for a cart that never comes. Each one must cover a clear stretch by itself,
// on its wheels rather than tipping over.
TEST(OpponentDrive, EveryOpponentChargesUnderItsOwnPower) {
  VehicleWorld v;
  v.scene().createObject("GameController").addComponent<GameController>();
  v.frames(1);
  GameController::inst->State = GameController::States::play;

  struct Group {
    const char* arena;
    std::vector<std::string> carts;
  };
  std::vector<Group> groups{{"Prefabs/Arenas/Arena_Meadow", {}},
                            {"Prefabs/Arenas/BossArena_Forge", {}}};
  for (int n = 0; n < LevelManager::kEnemyTemplates; ++n)
    groups[0].carts.push_back(LevelManager::kEnemyTemplatePrefix + std::to_string(n));
  for (int i = 0; i < 5; ++i)
    groups[0].carts.push_back("Prefabs/Scripted/Opener_" + std::to_string(i));
  for (int i = 0; i < 3; ++i)
    groups[1].carts.push_back("Prefabs/Bosses/Boss_" + std::to_string(i));

  constexpr float kClearDistance = 1.5f;
  for (const Group& g : groups) {
    GameObject& arena =
        v.scene().instantiate(v.engine().resources().requireTemplate(g.arena), {}, kQuatIdentity);
    arena.setActive(true);
    v.frames(1);
    std::string stuck;
    for (const std::string& path : g.carts) {
      const Drive d = charge(v, path);
      if (d.travelled < kClearDistance || d.lift > 0.5f || d.ended) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "\n  %s: %.2f forward, seat rose %.2f%s", path.c_str(),
                      d.travelled, d.lift, d.ended ? ", the rider fell" : "");
        stuck += buf;
      }
    }
    EXPECT_EQ(stuck, "") << "opponents that do not drive themselves on " << g.arena;
    v.engine().destroy(arena);
    v.frames(1);
  }
}

}  // namespace
}  // namespace ink
