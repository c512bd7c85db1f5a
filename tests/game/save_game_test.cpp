/*
 * Checks how progress is written to the store, read back, and mended when the stored text is
 * damaged. Tests put a record under MySettings before starting the game, because it is loaded
 * during start-up, and then compare the controller's data with the log. Damage is handled at three
 * depths: an unreadable record starts the game afresh, a bad member falls back alone, and a number
 * out of range is clamped. In these cases the original text is kept under MySettings.corrupt. A
 * kept opponent that does not fit the content is dropped while the other progress stays.
 */
#include <gtest/gtest.h>

#include <limits>

#include "economy/upgrade_manager.h"
#include "game/game_data.h"
#include "game_fixture.h"
#include "levels/level_manager.h"

namespace ink {
namespace {

using test::GameWorld;

// Compared as a whole string, so the order of members and the lack of spaces are part of the
// stored form. With no opponent to keep, enemyData is still written, with both indices at -1, and
// such a record loads back as no opponent.
constexpr const char* kFreshSave =
    R"({"Coins":0,"muted":false,"gamesWin":0,"gamesPlayed":0,"lvlInk":1,"lvlSpeed":1,)"
    R"("lvlHealth":1,"lvlOffline":1,"enemyData":{"playerIndex":-1,"player":{"instanceID":0},)"
    R"("enemy":{"instanceID":0},"enemyName":"","enemyIndex":-1,"flag":0}})";

TEST(SaveGame, FirstLaunchStartsFromConstructionValues) {
  GameWorld w;
  // The capture has to be in place before startGame, which loads the save and logs the lines
  // checked below.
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
  // Setting the field directly writes nothing to the store; the explicit Save below stores coins,
  // counters and opponent together.
  gc.coins = 345;
  gc.currEnemy.playerIndex = 2;
  gc.currEnemy.enemyIndex = 17;
  gc.currEnemy.enemyName = "Bob";
  gc.currEnemy.flag = 3;
  gc.Save(&gc.currEnemy);
  // The weak reference shows that the reload really replaced the controller, so the values read
  // afterwards come from the store and not from the old object.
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
    // The inner scope ends the first world before the second opens, leaving the data folder to
    // carry the coins across.
    GameWorld first({}, &shared);
    GameController& gc = first.startGame();
    gc.Coins(77);  // saves
  }
  GameWorld second({}, &shared);
  EXPECT_EQ(second.startGame().Coins(), 77);
}

// The warning that names `what` and says where the original went.
bool warnedAbout(const LogCapture& log, const std::string& what) {
  // One and the same entry must be a warning, name the problem and mention where the copy went;
  // matches spread over several entries do not count.
  for (const auto& e : log.entries())
    if (e.level == LogLevel::Warning && e.text.find(what) != std::string::npos &&
        e.text.find("MySettings.corrupt") != std::string::npos)
      return true;
  return false;
}

TEST(SaveGame, NoRecordAtAllIsKeptAsideAndTheGameStartsAfresh) {
  struct Case {
    const char* text;  // nullptr: an int stored under the key
    const char* problem;
    const char* copy;
  } cases[] = {
      {"[1,2,3]", "expected an object, found array", "[1,2,3]"},
      {"many", "invalid JSON", "many"},
      {nullptr, "stored as {\"int\":5}, not as text", "{\"int\":5}"},
  };
  // The rows are valid JSON of the wrong kind, text that is no JSON, and a number stored where
  // text belongs. Text is kept aside letter for letter, while the number 5 is kept in its JSON
  // form, {"int":5}.
  for (const Case& c : cases) {
    GameWorld w;
    if (c.text) {
      w->store().setString("MySettings", c.text);
    } else {
      w->store().setInt("MySettings", 5);
    }
    LogCapture log(w->log());
    GameController& gc = w.startGame();
    EXPECT_EQ(gc.Coins(), 0);
    EXPECT_TRUE(log.contains("first launch, gamesPlayed: 0, gamesWin: 0")) << c.problem;
    EXPECT_TRUE(warnedAbout(log, c.problem)) << c.problem;
    EXPECT_EQ(w->store().getString("MySettings.corrupt", ""), c.copy);
    // Changing the coins saves a good record under MySettings; the copy set aside has to outlive
    // that.
    gc.Coins(5);
    EXPECT_EQ(w->store().getString("MySettings.corrupt", ""), c.copy) << "a save keeps it";
  }
}

// A good record with one member broken: that member takes its construction value, the others
// load, and the whole text is kept aside.
TEST(SaveGame, OneBadMemberResetsOnlyItself) {
  const std::string opponent =
      R"("enemyData":{"playerIndex":1,"enemyName":"Bob","enemyIndex":17,"flag":3})";
  struct Case {
    std::string members;  // replacing one of the good ones below
    const char* problem;
    int coins, gamesWin, lvlInk;
    bool kept;
  } cases[] = {
      {R"("Coins":"abc")", "member \"Coins\"", 0, 12, 4, true},
      {R"("Coins":1e20)", "member \"Coins\"", 0, 12, 4, true},
      {R"("Coins":1.5)", "member \"Coins\"", 0, 12, 4, true},
      {R"("Coins":null)", "member \"Coins\"", 0, 12, 4, true},
      {R"("gamesWin":true)", "member \"gamesWin\"", 300, 0, 4, true},
      {R"("lvlInk":[2])", "member \"lvlInk\"", 300, 12, 1, true},
      {R"("enemyData":5)", "member \"enemyData\"", 300, 12, 4, false},
      {R"("enemyData":[1])", "member \"enemyData\"", 300, 12, 4, false},
      {R"("enemyData":{"playerIndex":1,"enemyName":"B\q","enemyIndex":17,"flag":3})",
       "member \"enemyData.enemyName\"", 300, 12, 4, true},
  };
  // A number of coins must be a whole one that fits: 1e20, 1.5, null and text all fall back to 0.
  // The last row breaks only the name inside enemyData, so the opponent survives with its index
  // 17, whereas an enemyData that is no object is lost entirely.
  for (const Case& c : cases) {
    std::string text =
        R"({"Coins":300,"gamesWin":12,"gamesPlayed":20,"lvlInk":4,)" + opponent + "}";
    const std::string name = c.members.substr(0, c.members.find(':'));
    const size_t at = text.find(name + ":");
    // The good member is cut out and the broken one put in its place. An ordinary member ends at
    // the next comma, so "Coins":300 makes way for "Coins":"abc". The opponent has commas of its
    // own, but it comes last, so its cut runs up to the record's closing brace.
    const size_t end = name == "\"enemyData\"" ? text.size() - 1 : text.find(',', at);
    text.replace(at, end - at, c.members);
    GameWorld w;
    w->store().setString("MySettings", text);
    LogCapture log(w->log());
    GameController& gc = w.startGame();
    EXPECT_TRUE(warnedAbout(log, c.problem)) << text;
    EXPECT_EQ(gc.Coins(), c.coins) << text;
    EXPECT_EQ(gc.loadedData.gamesWin, c.gamesWin) << text;
    EXPECT_EQ(gc.loadedData.gamesPlayed, 20) << text;
    EXPECT_EQ(gc.loadedData.lvlInk, c.lvlInk) << text;
    EXPECT_EQ(gc.loadedData.enemyData.has_value(), c.kept) << text;
    if (c.kept) {
      EXPECT_EQ(gc.loadedData.enemyData->enemyIndex, 17) << text;
    }
    EXPECT_TRUE(log.contains("loaded; gamesPlayed: 20, gamesWin: " + std::to_string(c.gamesWin)))
        << text;
    // The copy is the full damaged text, including the members that loaded well.
    EXPECT_EQ(w->store().getString("MySettings.corrupt", ""), text);
  }
}

// Numbers that read but lie outside what the game works with are brought to the nearest end.
TEST(SaveGame, NumbersOutOfRangeAreClampedAndTheGameGoesOn) {
  struct Case {
    const char* member;
    int SaveGame::*field;
    int expected;
  } cases[] = {
      {R"("gamesWin":-1)", &SaveGame::gamesWin, 0},
      {R"("gamesWin":-2147483648)", &SaveGame::gamesWin, 0},
      {R"("gamesWin":2147483647)", &SaveGame::gamesWin, SaveGame::kMaxGames},
      {R"("gamesPlayed":-7)", &SaveGame::gamesPlayed, 0},
      {R"("Coins":-5)", &SaveGame::Coins, 0},
      {R"("lvlInk":0)", &SaveGame::lvlInk, 1},
      {R"("lvlOffline":5000000)", &SaveGame::lvlOffline, UpgradeManager::kMaxLevel},
      {R"("lvlHealth":-3)", &SaveGame::lvlHealth, 1},
  };
  for (const Case& c : cases) {
    GameWorld w;
    // The intact lvlSpeed beside the bad number shows that clamping one member leaves its
    // neighbour alone.
    w->store().setString("MySettings", std::string("{\"lvlSpeed\":3,") + c.member + "}");
    LogCapture log(w->log());
    GameController& gc = w.startGame();
    // Takes the characters before the colon, quotes included, so the first row yields "gamesWin"
    // in the form the warning prints.
    const std::string name(c.member, std::string_view(c.member).find(':'));
    EXPECT_TRUE(warnedAbout(log, "member " + name)) << c.member;
    EXPECT_EQ(gc.loadedData.*c.field, c.expected) << c.member;
    EXPECT_EQ(gc.loadedData.lvlSpeed, 3) << c.member;
    // The next fights go on: a win counts, saves and loads again.
    gc.Win();
    w.seconds(1.5);
    gc.NextLevel();
    w.frames(2);
    // Asks the world for its controller again, because gc belonged to the scene that was just
    // replaced.
    const SaveGame& next = w.controller().loadedData;
    EXPECT_GE(next.gamesWin, 1) << c.member;
    EXPECT_LE(next.gamesWin, SaveGame::kMaxGames) << c.member;
  }
}

// An opponent kept by an older run that this content has no such index for.
TEST(SaveGame, AKeptOpponentOutOfRangeIsDroppedWithAWarning) {
  struct Case {
    int gamesWin, playerIndex, enemyIndex, flag;
    const char* warning;
  } cases[] = {
      {25, 5, 17, 2, "playerIndex 5 is out of range (0 to 2)"},
      {25, 1, 999, 2, "enemyIndex 999 is out of range (0 to 233)"},
      {25, 1, 17, 9, "flag 9 is out of range (-1 to 4)"},
      {29, 1, 7, -1, "enemyIndex 7 is out of range (0 to 2)"},
      {29, -4, 1, -1, "playerIndex -4 is out of range (-1 to 2)"},
      {9, 1, -3, -1, "enemyIndex -3 is out of range (0 to 2)"},
  };
  // The allowed range depends on the number of wins: with 25 wins enemyIndex may be 0 to 233, but
  // with 9 or 29 only 0 to 2. An index of 7 is thus refused at 29 wins though it lies within the
  // range for 25.
  for (const Case& c : cases) {
    GameWorld w;
    w->store().setString(
        "MySettings", "{\"Coins\":40,\"gamesWin\":" + std::to_string(c.gamesWin) +
                          ",\"enemyData\":{\"playerIndex\":" + std::to_string(c.playerIndex) +
                          ",\"enemyName\":\"Old\",\"enemyIndex\":" + std::to_string(c.enemyIndex) +
                          ",\"flag\":" + std::to_string(c.flag) + "}}");
    LogCapture log(w->log());
    GameController& gc = w.startGame();
    EXPECT_TRUE(
        log.contains(std::string("saved game: the kept opponent's ") + c.warning + "; dropped it"))
        << c.warning;
    EXPECT_FALSE(gc.loadedData.enemyData) << c.warning;
    // Dropping the kept opponent must not leave the fight empty: another one is chosen and placed,
    // and the coins and wins from the same record are kept.
    EXPECT_NE(gc.currEnemy.enemyName, "Old") << c.warning;
    EXPECT_TRUE(gc.levelManager->enemy) << c.warning;
    EXPECT_EQ(gc.Coins(), 40);
    EXPECT_EQ(gc.loadedData.gamesWin, c.gamesWin);
  }
}

// Every counter and reward holds at its largest value.
TEST(SaveGame, CountsAndRewardsSaturateInsteadOfWrapping) {
  GameWorld w;
  // The coins start 7 below the largest int, 2147483647, and both counters start at their limit,
  // so the first win already tries to push the counters past it.
  w->store().setString("MySettings",
                       "{\"Coins\":2147483640,\"gamesWin\":" + std::to_string(SaveGame::kMaxGames) +
                           ",\"gamesPlayed\":" + std::to_string(SaveGame::kMaxGames) + "}");
  GameController& gc = w.startGame();
  gc.Win();
  EXPECT_EQ(gc.loadedData.gamesWin, SaveGame::kMaxGames);
  EXPECT_EQ(gc.loadedData.gamesPlayed, SaveGame::kMaxGames);
  gc.SetExtraCoins(2);
  EXPECT_EQ(gc.Coins(), std::numeric_limits<int>::max());
  // One more coin at the maximum would overflow a plain int addition, which is undefined in C++,
  // so the sum has to be limited before it is stored.
  gc.AddCoins(1);
  EXPECT_EQ(gc.Coins(), std::numeric_limits<int>::max());
  w.seconds(1.5);  // the win screen pays its own reward too
  EXPECT_EQ(gc.Coins(), std::numeric_limits<int>::max());
}

TEST(SaveGame, MissingMembersTakeConstructionValues) {
  GameWorld w;
  // Members that are absent take the values a new save has, here level 1 and no opponent, while
  // the two that are present load as written.
  w->store().setString("MySettings", R"({"Coins":40,"gamesWin":3})");
  GameController& gc = w.startGame();
  EXPECT_EQ(gc.Coins(), 40);
  EXPECT_EQ(gc.loadedData.gamesWin, 3);
  EXPECT_EQ(gc.loadedData.lvlHealth, 1);
  EXPECT_FALSE(gc.loadedData.enemyData);
}

TEST(GameData, BooleansAreOneAndZero) {
  GameWorld w;
  // Only a stored 1 reads as true: 2 gives false even though the caller's default is true. The
  // default applies when the key is absent or holds another type. Keys carry the MARLINEX_ prefix
  // in the store, so reading it directly has to include it.
  w->store().setInt("MARLINEX_odd", 2);
  EXPECT_FALSE(GameData::GetBool("odd", true));
  EXPECT_TRUE(GameData::GetBool("absent", true));
  EXPECT_FALSE(GameData::GetBool("absent", false));
  GameData::SetBool("sound", true);
  // The fallback of -1 tells a key that was never written from a stored 0 or 1.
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
