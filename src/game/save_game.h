#pragma once

#include <optional>
#include <string>

#include "engine/core/fields.h"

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
struct json::Codec<std::optional<PairPlayerEnemy>> : OptionalCodec<PairPlayerEnemy> {
  static void write(const std::optional<PairPlayerEnemy>& kept, Out out) {
    Codec<PairPlayerEnemy>::write(kept ? *kept : PairPlayerEnemy{}, out);
  }
};

/// The saved game, stored as JSON under "MySettings".
struct SaveGame {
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
};

}  // namespace ink
