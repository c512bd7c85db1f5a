#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>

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

}  // namespace
}  // namespace ink
