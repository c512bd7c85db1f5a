#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "game/ab_test_manager.h"
#include "game_fixture.h"

namespace ink {
namespace {

using test::GameWorld;

// The lose screen's plain restart fights again: against the same opponent, after an
// interstitial, in the fight-until-win cohort; as the last save left it otherwise.
TEST(ScreenBindings, TheLoseScreensPlainRestartFightsAgain) {
  struct Case {
    const char* cohort;
    AdsMode ads;
    const char* control;
    double wait;  // the plain restart beside a ready video comes 3 s after the screen
    bool same;
  } cases[] = {
      {"", AdsMode::Ready, "over_restartBtn", 5.2, false},
      {"", AdsMode::None, "over_centeredRestartBtn", 2.2, false},
      {"fightUntilWin", AdsMode::Ready, "over_restartBtn", 5.2, true},
      {"fightUntilWin", AdsMode::None, "over_centeredRestartBtn", 2.2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cohort) + " " + c.control);
    ServicesConfig cfg;
    cfg.cohort = c.cohort;
    cfg.ads = c.ads;
    GameWorld w(cfg);
    GameController& gc = w.startGame();
    const int opponent = gc.currEnemy.enemyIndex;
    // A new controller may take the old one's address: the reference says whether it is gone.
    const Ref<GameController> first(&gc);
    gc.Lose();
    w.seconds(c.wait);
    LogCapture log(w->log());
    ASSERT_TRUE(w.click(c.control));
    EXPECT_EQ(log.count("restart same"), c.same ? 1 : 0);
    EXPECT_EQ(log.count("Show interstitial"), c.same ? 1 : 0);
    EXPECT_EQ(log.count("restart"), c.same ? 0 : 1);
    w.frames(2);
    const GameController& next = w.controller();
    EXPECT_FALSE(first) << "the scene was loaded again";
    ASSERT_EQ(next.loadedData.enemyData.has_value(), c.same);
    if (c.same) {
      EXPECT_EQ(next.loadedData.enemyData->enemyIndex, opponent);
    }
  }
}

TEST(ScreenBindings, TheWinScreenHasItsRestart) {
  GameWorld w;
  GameController& gc = w.startGame();
  const Ref<GameController> first(&gc);
  gc.Win();
  EXPECT_FALSE(w->input().controlCentre("win_restartBtn")) << "not before the win screen";
  w.seconds(1.1);
  LogCapture log(w->log());
  ASSERT_TRUE(w.click("win_restartBtn")) << "beside the triple-coins offer that hides Next";
  EXPECT_TRUE(log.contains("restart"));
  w.frames(2);
  EXPECT_FALSE(first) << "the scene was loaded again";
  EXPECT_EQ(w.controller().loadedData.gamesWin, 1) << "the win was saved when it was won";
}

TEST(ScreenBindings, TestChannelsOpenTheCohortMenuFromTheDrawingScreen) {
  for (bool testChannel : {true, false}) {
    SCOPED_TRACE(testChannel ? "test channel" : "release channel");
    GameWorld w;
    GameTest::isEnabled = testChannel;
    GameController& gc = w.startGame();
    if (!testChannel) {
      EXPECT_FALSE(w->input().controlCentre("btnCohorts"));
      continue;
    }
    ASSERT_TRUE(w.click("btnCohorts"));
    w.frames(1);
    ASSERT_TRUE(w.click("cohort_fightUntilWin"));
    EXPECT_FALSE(ABTestManager::instance->fightUntilWin) << "a pick waits for the next load";
    gc.Restart();
    w.frames(2);
    EXPECT_TRUE(ABTestManager::instance->fightUntilWin);
  }
}

}  // namespace
}  // namespace ink
