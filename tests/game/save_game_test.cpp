#include <gtest/gtest.h>

#include "game/game_data.h"
#include "game_fixture.h"

namespace ink {
namespace {

using test::GameWorld;

constexpr const char* kFreshSave =
    R"({"Coins":0,"muted":false,"gamesWin":0,"gamesPlayed":0,"lvlInk":1,"lvlSpeed":1,)"
    R"("lvlHealth":1,"lvlOffline":1,"enemyData":{"playerIndex":-1,"player":{"instanceID":0},)"
    R"("enemy":{"instanceID":0},"enemyName":"","enemyIndex":-1,"flag":0}})";

TEST(SaveGame, FirstLaunchStartsFromConstructionValues) {
  GameWorld w;
  LogCapture log(w->log());
  GameController& gc = w.startGame();
  EXPECT_EQ(gc.Coins(), 0);
  EXPECT_EQ(gc.loadedData.gamesWin, 0);
  EXPECT_EQ(gc.loadedData.gamesPlayed, 0);
  EXPECT_EQ(gc.loadedData.lvlInk, 1);
  EXPECT_EQ(gc.loadedData.lvlOffline, 1);
  EXPECT_FALSE(gc.loadedData.enemyData);
  EXPECT_TRUE(gc.dataLoaded);
  EXPECT_TRUE(log.contains("=============loaded; gamesPlayed: "));
  EXPECT_TRUE(log.contains("first launch, gamesPlayed: 0, gamesWin: 0"));
  EXPECT_EQ(gc.State, GameController::States::draw);
}

TEST(SaveGame, StoredFormIsExactCompactJson) {
  GameWorld w;
  GameController& gc = w.startGame();
  LogCapture log(w->log());
  gc.Save(nullptr);
  EXPECT_EQ(w->store().getString("MySettings", ""), kFreshSave);
  EXPECT_TRUE(log.contains("save gamesPlayed: 0, gamesWin: 0"));
  EXPECT_TRUE(log.contains(std::string("============ Save; gamesPlayed: ") + kFreshSave));
}

TEST(SaveGame, RoundTripWithAndWithoutKeptOpponent) {
  GameWorld w;
  GameController& gc = w.startGame();
  gc.loadedData.gamesWin = 12;
  gc.loadedData.gamesPlayed = 20;
  gc.loadedData.muted = true;
  gc.coins = 345;
  gc.currEnemy.playerIndex = 2;
  gc.currEnemy.enemyIndex = 17;
  gc.currEnemy.enemyName = "Bob";
  gc.currEnemy.flag = 3;
  gc.Save(&gc.currEnemy);
  const Ref<GameController> old(&gc);

  w->loadScene("Game");
  LogCapture log(w->log());
  w.frames(2);  // the load at the end of the first, start-up in the second
  EXPECT_FALSE(old);
  GameController& next = w.controller();
  EXPECT_EQ(next.Coins(), 345);
  EXPECT_EQ(next.loadedData.gamesWin, 12);
  EXPECT_EQ(next.loadedData.gamesPlayed, 20);
  EXPECT_TRUE(next.loadedData.muted);
  ASSERT_TRUE(next.loadedData.enemyData);
  EXPECT_EQ(next.loadedData.enemyData->enemyIndex, 17);
  EXPECT_EQ(next.loadedData.enemyData->playerIndex, 2);
  EXPECT_TRUE(log.contains("loading saved oppenent: 17, Bob, 3"));
  EXPECT_TRUE(log.contains("loaded; gamesPlayed: 20, gamesWin: 12"));

  // Saving with none writes the construction record, which loads back as none.
  next.Save(nullptr);
  w->loadScene("Game");
  w.frames(2);
  EXPECT_FALSE(w.controller().loadedData.enemyData);
}

TEST(SaveGame, ReadBackByANewProcessOnTheSameDataFolder) {
  test::TempDir shared;
  {
    GameWorld first({}, &shared);
    GameController& gc = first.startGame();
    gc.Coins(77);  // saves
  }
  GameWorld second({}, &shared);
  EXPECT_EQ(second.startGame().Coins(), 77);
}

TEST(SaveGame, CorruptRecordIsKeptAsideAndTheGameStartsAfresh) {
  struct Case {
    const char* text;
    const char* problem;
  } cases[] = {
      {"{\"Coins\":", "invalid JSON"},
      {"[1,2,3]", "expected an object"},
      {"{\"Coins\":\"many\"}", "member \"Coins\""},
  };
  for (const Case& c : cases) {
    GameWorld w;
    w->store().setString("MySettings", c.text);
    LogCapture log(w->log());
    GameController& gc = w.startGame();
    EXPECT_EQ(gc.Coins(), 0);
    EXPECT_TRUE(log.contains("first launch, gamesPlayed: 0, gamesWin: 0")) << c.text;
    bool named = false;
    for (const auto& e : log.entries())
      named |= e.level == LogLevel::Warning && e.text.find(c.problem) != std::string::npos &&
               e.text.find("MySettings.corrupt") != std::string::npos;
    EXPECT_TRUE(named) << c.text;
    EXPECT_EQ(w->store().getString("MySettings.corrupt", ""), c.text);
    gc.Coins(5);
    EXPECT_EQ(w->store().getString("MySettings.corrupt", ""), c.text) << "a save keeps it";
  }
}

TEST(SaveGame, MissingMembersTakeConstructionValues) {
  GameWorld w;
  w->store().setString("MySettings", R"({"Coins":40,"gamesWin":3})");
  GameController& gc = w.startGame();
  EXPECT_EQ(gc.Coins(), 40);
  EXPECT_EQ(gc.loadedData.gamesWin, 3);
  EXPECT_EQ(gc.loadedData.lvlHealth, 1);
  EXPECT_FALSE(gc.loadedData.enemyData);
}

TEST(GameData, BooleansAreOneAndZero) {
  GameWorld w;
  w->store().setInt("MARLINEX_odd", 2);
  EXPECT_FALSE(GameData::GetBool("odd", true));
  EXPECT_TRUE(GameData::GetBool("absent", true));
  EXPECT_FALSE(GameData::GetBool("absent", false));
  GameData::SetBool("sound", true);
  EXPECT_EQ(w->store().getInt("MARLINEX_sound", -1), 1);
  GameData::SetBool("sound", false);
  EXPECT_EQ(w->store().getInt("MARLINEX_sound", -1), 0);
  // A value of the wrong type reads as the caller's default.
  w->store().setString("MARLINEX_name", "x");
  EXPECT_EQ(GameData::GetInt("name", 9), 9);
  EXPECT_TRUE(GameData::GetBool("name", true));
}

}  // namespace
}  // namespace ink
