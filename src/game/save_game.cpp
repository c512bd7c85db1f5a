#include "game/save_game.h"

#include "vehicle/cart.h"

namespace ink {

// Cart references mean nothing in a later run: they are stored in the empty form and read back
// as none.
void PairPlayerEnemy::describe(Fields<PairPlayerEnemy>& f) {
  f("playerIndex", &PairPlayerEnemy::playerIndex)("player", &PairPlayerEnemy::player)(
      "enemy", &PairPlayerEnemy::enemy)("enemyName", &PairPlayerEnemy::enemyName)(
      "enemyIndex", &PairPlayerEnemy::enemyIndex)("flag", &PairPlayerEnemy::flag);
}

void SaveGame::describe(Fields<SaveGame>& f) {
  f("Coins", &SaveGame::Coins)("muted", &SaveGame::muted)("gamesWin", &SaveGame::gamesWin)(
      "gamesPlayed", &SaveGame::gamesPlayed)("lvlInk", &SaveGame::lvlInk)(
      "lvlSpeed", &SaveGame::lvlSpeed)("lvlHealth", &SaveGame::lvlHealth)(
      "lvlOffline", &SaveGame::lvlOffline)("enemyData", &SaveGame::enemyData);
}

}  // namespace ink
