#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game_fixture.h"

namespace ink {
namespace {

// A save made by one run of the game is what a later process of the real executable loads.
TEST(SaveGame, WrittenInOneRunReadByANewProcess) {
  test::TempDir shared;
  {
    test::GameWorld run({}, &shared);
    GameController& gc = run.startGame();
    gc.loadedData.gamesWin = 4;
    gc.loadedData.gamesPlayed = 6;
    gc.Coins(77);
  }
  const auto data = shared.path() / "data";
  const std::string cmd = std::string(INKCART_EXE) + " --headless --frames 30 --data-dir " +
                          data.string() + " > /dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const std::string log = shared.read("data/engine.log");
  EXPECT_NE(log.find("loaded; gamesPlayed: 6, gamesWin: 4"), std::string::npos) << log;
  EXPECT_NE(log.find("\"Coins\":77"), std::string::npos) << log;
}

// The exit code of the real executable on a data folder, its output dropped.
int runGame(const std::filesystem::path& data, const std::string& options = "") {
  const std::string cmd = std::string(INKCART_EXE) + " --headless --frames 200 --data-dir " +
                          data.string() + " " + options + " > /dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A store.json edited by hand, as a player or a broken copy leaves it: every later start still
// runs, says what it mended and keeps the rest.
TEST(SaveGame, AHandEditedSaveNeverStopsAStart) {
  struct Case {
    std::string record;  // the text under "MySettings", JSON-escaped for the store file
    std::string warning;
    std::string summary;
  } cases[] = {
      {R"({\"Coins\":120,\"gamesWin\":25,\"gamesPlayed\":30,\"enemyData\":{\"playerIndex\":5,)"
       R"(\"enemyName\":\"Bob\",\"enemyIndex\":17,\"flag\":2}})",
       "kept opponent's playerIndex 5 is out of range", "loaded; gamesPlayed: 30, gamesWin: 25"},
      {R"({\"Coins\":120,\"gamesWin\":29,\"gamesPlayed\":30,\"enemyData\":{\"playerIndex\":1,)"
       R"(\"enemyName\":\"Bob\",\"enemyIndex\":7,\"flag\":-1}})",
       "kept opponent's enemyIndex 7 is out of range", "loaded; gamesPlayed: 30, gamesWin: 29"},
      {R"({\"Coins\":120,\"gamesWin\":25,\"gamesPlayed\":30,\"enemyData\":{\"playerIndex\":1,)"
       R"(\"enemyName\":\"Bob\",\"enemyIndex\":999,\"flag\":2}})",
       "kept opponent's enemyIndex 999 is out of range", "loaded; gamesPlayed: 30, gamesWin: 25"},
      {R"({\"Coins\":120,\"gamesWin\":-1,\"gamesPlayed\":30})", "member \"gamesWin\": -1",
       "loaded; gamesPlayed: 30, gamesWin: 0"},
      {R"({\"Coins\":120,\"gamesWin\":2147483647,\"gamesPlayed\":30})",
       "member \"gamesWin\": 2147483647", "loaded; gamesPlayed: 30, gamesWin: 1000000000"},
      {R"({\"Coins\":\"abc\",\"gamesWin\":25,\"gamesPlayed\":30,\"enemyData\":{\"enemyName\":)"
       R"(\"B\\q\",\"enemyIndex\":17}})",
       "member \"Coins\"", "loaded; gamesPlayed: 30, gamesWin: 25"},
      {R"({\"Coins\":120,\"gamesWin\":true,\"gamesPlayed\":30,\"enemyData\":5})",
       "member \"gamesWin\"", "loaded; gamesPlayed: 30, gamesWin: 0"},
  };
  for (const Case& c : cases) {
    test::TempDir d;
    d.write("data/store.json",
            R"({"values": {"MySettings": {"string": ")" + c.record + R"("}}, "version": 1})");
    ASSERT_EQ(runGame(d.path() / "data"), 0) << c.record;
    const std::string log = d.read("data/engine.log");
    EXPECT_NE(log.find(c.warning), std::string::npos) << log;
    EXPECT_NE(log.find(c.summary), std::string::npos) << log;
    // And the start after that runs as well.
    ASSERT_EQ(runGame(d.path() / "data"), 0) << c.record;
  }
}

TEST(Channel, APlayersBuildIsTheDefaultAndShowsNoTesterTools) {
  test::TempDir d;
  ASSERT_EQ(runGame(d.path() / "data"), 0);
  const std::string log = d.read("data/engine.log");
  EXPECT_NE(log.find("GetChannel = release"), std::string::npos) << log;
  EXPECT_NE(log.find("isTestEnabled = False"), std::string::npos) << log;
}

}  // namespace
}  // namespace ink
