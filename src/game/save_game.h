#pragma once

#include <optional>
#include <string>

#include "engine/base/json_record.h"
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

  template <class V>
  void visit(V&& v) {
    v("playerIndex", playerIndex);
    v("player", player);
    v("enemy", enemy);
    v("enemyName", enemyName);
    v("enemyIndex", enemyIndex);
    v("flag", flag);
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

  template <class V>
  void visit(V&& v) {
    v("Coins", Coins);
    v("muted", muted);
    v("gamesWin", gamesWin);
    v("gamesPlayed", gamesPlayed);
    v("lvlInk", lvlInk);
    v("lvlSpeed", lvlSpeed);
    v("lvlHealth", lvlHealth);
    v("lvlOffline", lvlOffline);
    v("enemyData", enemyData);
  }
};

// Cart references mean nothing in a later run: they are written in one fixed empty form, the
// serialiser's form for an object reference, and never read back.
template <class T>
void inkToJson(const Ref<T>&, json::Json& out) {
  out = json::Json::object();
  out["instanceID"] = 0;
}
template <class T>
void inkFromJson(const json::Json&, Ref<T>& ref, std::string&) {
  ref = nullptr;
}

// No kept opponent is written as a record with its construction values, so the stored form
// always has one.
void inkToJson(const std::optional<PairPlayerEnemy>& kept, json::Json& out);
void inkFromJson(const json::Json& in, std::optional<PairPlayerEnemy>& kept, std::string& error);

}  // namespace ink
