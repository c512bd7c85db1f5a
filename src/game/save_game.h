#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/json_record_fwd.h"
#include "engine/base/json_value.h"
#include "engine/core/object.h"

namespace ink {

class Cart;

/// One opponent choice. enemyIndex -1 means no opponent.
struct PairPlayerEnemy {
  int playerIndex = -1;
  Ref<Cart> player;
  Ref<Cart> enemy;
  std::string enemyName;
  int enemyIndex = -1;
  int flag = 0;

  // Out of line: reading Cart references needs the whole Cart.
  static void describe(Fields<PairPlayerEnemy>& f);
};

// No kept opponent is written as a record with its construction values, so the stored form
// always has one.
template <>
struct json::Codec<std::optional<PairPlayerEnemy>> {
  static void write(const std::optional<PairPlayerEnemy>& kept, Out out);
  /// Null reads as none, as any optional.
  static bool read(In in, std::optional<PairPlayerEnemy>& kept, Reader& r);
  static void remap(std::optional<PairPlayerEnemy>& kept, const RefRemap& map);
};

/// The saved game, stored as JSON under "MySettings".
struct SaveGame {
  /// The most fights `gamesWin` and `gamesPlayed` count: beyond any player, and far enough below
  /// the int range that sums such as gamesWin + 10 in the rank display stay exact.
  static constexpr int kMaxGames = 1'000'000'000;
  /// The last level of each upgrade: the upgrades sell nothing past it.
  static constexpr int kLastLevel = 10'001;

  int Coins = 0;
  bool muted = false;
  int gamesWin = 0;
  int gamesPlayed = 0;
  int lvlInk = 1;
  int lvlSpeed = 1;
  int lvlHealth = 1;
  int lvlOffline = 1;
  std::optional<PairPlayerEnemy> enemyData;

  static void describe(Fields<SaveGame>& f);
  /// A fight count one higher, held at kMaxGames.
  static int oneMore(int games);
  /// Every tenth fight is a boss fight: the one played at 9, 19, 29, ... wins.
  static bool isBossFight(int gamesWin) { return gamesWin >= 1 && (gamesWin + 1) % 10 == 0; }
  /// Brings each number into the range the game works in (coins and counts from 0, levels from
  /// 1 to the last the upgrades sell), to the nearest end. One line per change, naming the field.
  /// The kept opponent's indexes depend on the fight and are checked where it is set up.
  std::vector<std::string> keepInRange();
};

}  // namespace ink
