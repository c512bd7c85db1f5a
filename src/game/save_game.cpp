/*
 * Maps the saved game and its kept opponent to JSON fields, and holds the numbers within their
 * limits. Two cart references are the exception to plain storage: they go through LiveCartRef,
 * which accepts no live target on reading. keepInRange() corrects values in place, while oneMore()
 * holds the fight counts to the same upper limit as they grow.
 */
#include "game/save_game.h"

#include <algorithm>
#include <limits>

#include "engine/base/saturating.h"
#include "engine/core/fields.h"

namespace ink {

namespace {
// Cart references mean nothing in a later run: they are stored in the empty form and only that
// (or null) reads back, as none. So the saved game never needs to know what a cart is.
struct LiveCartRef {
  static void write(const Ref<Cart>& ref, json::Out out) {
    json::Codec<Ref<Cart>>::write(ref, out);
  }
  static bool read(json::In in, Ref<Cart>& ref, json::Reader& r) {
    GameObject* target = nullptr;
    if (!detail::refTarget(in, r, target)) return false;
    // A live target fails the read instead of being dropped silently; ref is then left as it was.
    if (target) return r.fail("a cart reference is not kept between runs; expected null");
    ref.reset();
    return true;
  }
};
}  // namespace

void PairPlayerEnemy::describe(Fields<PairPlayerEnemy>& f) {
  f("playerIndex", &PairPlayerEnemy::playerIndex)
      .with<LiveCartRef>("player", &PairPlayerEnemy::player)
      .with<LiveCartRef>("enemy", &PairPlayerEnemy::enemy)(
          "enemyName", &PairPlayerEnemy::enemyName)("enemyIndex", &PairPlayerEnemy::enemyIndex)(
          "flag", &PairPlayerEnemy::flag);
}

void json::Codec<std::optional<PairPlayerEnemy>>::write(const std::optional<PairPlayerEnemy>& kept,
                                                        Out out) {
  // An empty optional goes out with both indexes at -1, flag 0 and an empty name.
  Codec<PairPlayerEnemy>::write(kept ? *kept : PairPlayerEnemy{}, out);
}

bool json::Codec<std::optional<PairPlayerEnemy>>::read(In in, std::optional<PairPlayerEnemy>& kept,
                                                       Reader& r) {
  return OptionalCodec<PairPlayerEnemy>::read(in, kept, r);
}

void json::Codec<std::optional<PairPlayerEnemy>>::remap(std::optional<PairPlayerEnemy>& kept,
                                                        const RefRemap& map) {
  OptionalCodec<PairPlayerEnemy>::remap(kept, map);
}

void SaveGame::describe(Fields<SaveGame>& f) {
  f("Coins", &SaveGame::Coins)("muted", &SaveGame::muted)("gamesWin", &SaveGame::gamesWin)(
      "gamesPlayed", &SaveGame::gamesPlayed)("lvlInk", &SaveGame::lvlInk)(
      "lvlSpeed", &SaveGame::lvlSpeed)("lvlHealth", &SaveGame::lvlHealth)(
      "lvlOffline", &SaveGame::lvlOffline)("enemyData", &SaveGame::enemyData);
}

std::vector<std::string> SaveGame::keepInRange() {
  // One row per number. A new numeric field needs a row here to be limited, and an entry in
  // describe() to be stored.
  struct Range {
    const char* name;
    int SaveGame::*field;
    int lowest, highest;
  };
  constexpr int kLevels = kLastLevel;
  const Range ranges[] = {
      {"Coins", &SaveGame::Coins, 0, std::numeric_limits<int>::max()},
      {"gamesWin", &SaveGame::gamesWin, 0, kMaxGames},
      {"gamesPlayed", &SaveGame::gamesPlayed, 0, kMaxGames},
      {"lvlInk", &SaveGame::lvlInk, 1, kLevels},
      {"lvlSpeed", &SaveGame::lvlSpeed, 1, kLevels},
      {"lvlHealth", &SaveGame::lvlHealth, 1, kLevels},
      {"lvlOffline", &SaveGame::lvlOffline, 1, kLevels},
  };
  std::vector<std::string> changes;
  for (const Range& r : ranges) {
    int& value = this->*r.field;
    // With limits 1 to 10001, a level of 0 becomes 1 and 20000 becomes 10001.
    const int inRange = std::clamp(value, r.lowest, r.highest);
    // Values already in range add no line, so an empty result means that nothing was changed.
    if (inRange == value) continue;
    changes.push_back("member \"" + std::string(r.name) + "\": " + std::to_string(value) +
                      " is out of range (" + std::to_string(r.lowest) + " to " +
                      std::to_string(r.highest) + "), set to " + std::to_string(inRange));
    value = inRange;
  }
  return changes;
}

// The sum saturates before the cap is applied, so even the largest int does not overflow: it comes
// out as kMaxGames, as does kMaxGames itself.
int SaveGame::oneMore(int games) {
  return std::min(saturatingAdd(games, 1), kMaxGames);
}

}  // namespace ink
