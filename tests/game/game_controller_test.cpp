/*
 * Tests the game controller's rules for saving, rewards, restarts, ads and start-up. Most tests
 * start a game, set the state or the stored settings by hand, call one controller method and
 * compare the data in memory with what was stored. Ways out of a fight reload the scene, so those
 * tests run some frames and fetch the new controller through w.controller(), because the old
 * reference no longer refers to a live object.
 */
#include <gtest/gtest.h>

#include "camera/multiple_target_camera.h"
#include "engine/base/json_record.h"
#include "game/ab_test_manager.h"
#include "game_fixture.h"
#include "screens/float_tip_manager.h"
#include "screens/labels.h"
#include "screens/ui_manager.h"

namespace ink {
namespace {

using test::GameWorld;
using States = GameController::States;

// Reads the count from the store and not from the controller, so a test can tell what was saved
// from what is only in memory. A result of -1 means the record could not be parsed, which keeps
// that apart from a stored count of zero.
int storedGamesPlayed(Engine& e) {
  auto r = json::parse<SaveGame>(e.store().getString("MySettings", ""));
  return r.ok() ? r.value->gamesPlayed : -1;
}

TEST(GameController, StartUpShowsTutorialAndUpgradesByWins) {
  struct Case {
    int gamesWin;
    bool tutorial;
    bool upgrades;
  } cases[] = {{0, true, false}, {1, true, true}, {2, false, true}};
  for (const Case& c : cases) {
    GameWorld w;
    // The settings must be in the store before startGame, which loads them.
    w->store().setString("MySettings",
                         "{\"gamesWin\":" + std::to_string(c.gamesWin) + ",\"lvlInk\":4}");
    GameController& gc = w.startGame();
    EXPECT_EQ(gc.tutorialObject->activeSelf(), c.tutorial) << c.gamesWin;
    EXPECT_EQ(gc.uiManager->upgradePanel->activeSelf(), c.upgrades) << c.gamesWin;
    // Before the upgrades are initialised a save writes the manager's own levels (1).
    gc.Save(nullptr);
    auto saved = json::parse<SaveGame>(w->store().getString("MySettings", ""));
    // With no wins the upgrades are not initialised, so the stored ink level 4 is replaced by 1.
    // From one win on, 4 survives the save.
    EXPECT_EQ(saved.value->lvlInk, c.upgrades ? 4 : 1) << c.gamesWin;
  }
}

// The base reward is 50 at no earlier wins, 100 at nine and 150 at nineteen, and oldMoney turns
// the 100 into 200. A multiplier of 2 adds twice the base, but the caption shows three times the
// base: 100 more coins read as "+150".
TEST(GameController, WinRewardTable) {
  struct Case {
    int winsBefore;
    bool oldMoney;
    int multiplier;
    int coinsGained;
    const char* caption;
  } cases[] = {
      {0, false, 1, 50, "+50"},  {0, false, 2, 100, "+150"},  {9, false, 1, 100, "+100"},
      {9, true, 1, 200, "+200"}, {19, false, 1, 150, "+150"}, {19, false, 2, 300, "+450"},
  };
  for (const Case& c : cases) {
    GameWorld w;
    w->store().setString("MySettings", "{\"gamesWin\":" + std::to_string(c.winsBefore) + "}");
    GameController& gc = w.startGame();
    ABTestManager::instance->oldMoney = c.oldMoney;
    gc.State = States::play;
    gc.Win();
    // Taken after Win(), so the difference measures SetExtraCoins alone.
    const int before = gc.Coins();
    gc.SetExtraCoins(c.multiplier);
    EXPECT_EQ(gc.Coins() - before, c.coinsGained) << c.winsBefore << " x" << c.multiplier;
    GameObject* caption = gc.uiManager->WinLayer->find("CoinsPanel/CoinsCaption");
    EXPECT_EQ(GetLabelText(*caption), c.caption) << c.winsBefore << " x" << c.multiplier;
  }
}

TEST(GameController, WinTwiceBooksOnce) {
  GameWorld w;
  GameController& gc = w.startGame();
  gc.State = States::play;
  LogCapture log(w->log());
  gc.Win();
  // The second call comes when the state is no longer play, and it must not raise the counts,
  // write the log line or send the event again.
  gc.Win();
  EXPECT_EQ(gc.loadedData.gamesWin, 1);
  EXPECT_EQ(gc.loadedData.gamesPlayed, 1);
  EXPECT_EQ(log.count("save gamesPlayed: 1, gamesWin: 1"), 1);
  int winEvents = 0;
  for (const auto& line : w.records("analytics.jsonl"))
    winEvents += line.find("win_event") != std::string::npos;
  EXPECT_EQ(winEvents, 1);
  EXPECT_TRUE(gc.uiManager->needPlaqueLevelWin);
  EXPECT_TRUE(gc.emojiBubble->activeSelf());
}

TEST(GameController, LossCountsOnlyWhenARestartSaves) {
  {
    GameWorld w;
    GameController& gc = w.startGame();
    // Stores a record with no games played, which the plain restart below must leave unchanged.
    gc.Save(nullptr);
    gc.State = States::play;
    gc.Lose();
    EXPECT_EQ(gc.loadedData.gamesPlayed, 1);
    EXPECT_FALSE(gc.uiManager->GameplayLayer->activeSelf());
    // Lose() raised the count in memory only. Restart() reloads without saving, so both the store
    // and the next controller are back at 0, while RestartAfterLose() in the next block saves
    // first and keeps the 1.
    gc.Restart();
    w.frames(2);
    EXPECT_EQ(storedGamesPlayed(w.engine()), 0);
    EXPECT_EQ(w.controller().loadedData.gamesPlayed, 0);
  }
  {
    GameWorld w;
    GameController& gc = w.startGame();
    gc.State = States::play;
    gc.Lose();
    gc.RestartAfterLose();
    w.frames(2);
    EXPECT_EQ(storedGamesPlayed(w.engine()), 1);
    EXPECT_EQ(w.controller().loadedData.gamesPlayed, 1);
  }
}

// What each way out of a fight leaves for the next one.
TEST(GameController, RestartsKeepOrDropTheOpponent) {
  // Same means the opponent of the fight just left is kept, Fresh that none is kept and a new one
  // can be chosen, and AsSaved that whatever the store held before stays.
  enum class Next { Same, Fresh, AsSaved };
  struct Case {
    const char* name;
    std::function<void(GameController&)> leave;
    Next next;
    // The restarts that depend on a rewarded video need game time for it to finish; the others
    // reload at once.
    double waitSeconds;
  } cases[] = {
      {"NextLevel", [](GameController& g) { g.NextLevel(); }, Next::Fresh, 0},
      {"Restart", [](GameController& g) { g.Restart(); }, Next::AsSaved, 0},
      {"RestartAfterWin", [](GameController& g) { g.RestartAfterWin(); }, Next::AsSaved, 0},
      {"RestartAfterLose", [](GameController& g) { g.RestartAfterLose(); }, Next::Fresh, 0},
      {"RestartWhilePlay", [](GameController& g) { g.RestartWhilePlay(); }, Next::Fresh, 0},
      {"RestartSameOpponent", [](GameController& g) { g.RestartSameOpponent(); }, Next::Same, 0},
      {"RewardedRestart", [](GameController& g) { g.RewardedRestart(); }, Next::Same, 4},
      {"RestartSkipOpponent", [](GameController& g) { g.RestartSkipOpponent(); }, Next::AsSaved, 4},
      {"RestartFight", [](GameController& g) { g.RestartFight(); }, Next::AsSaved, 0},
  };
  for (const Case& c : cases) {
    GameWorld w;
    GameController& gc = w.startGame();
    // An opponent kept by an earlier restart is what "as saved" finds.
    gc.currEnemy.enemyIndex = 5;
    gc.currEnemy.enemyName = "Earlier";
    gc.Save(&gc.currEnemy);
    // Changed after the save, so memory says 17 and the store says 5. The index found after the
    // reload then shows which of the two was carried over.
    gc.currEnemy.enemyIndex = 17;
    gc.currEnemy.enemyName = "Now";
    gc.currEnemy.flag = 3;
    // Reads as false once the old controller is destroyed. Without this check a restart that did
    // nothing would leave the old controller in place and could pass as Same or AsSaved.
    const Ref<GameController> old(&gc);
    c.leave(gc);
    w.seconds(c.waitSeconds);
    w.frames(2);
    ASSERT_FALSE(old) << c.name << " reloads the scene";
    GameController& next = w.controller();
    const auto& kept = next.loadedData.enemyData;
    switch (c.next) {
      case Next::Same:
        ASSERT_TRUE(kept) << c.name;
        EXPECT_EQ(kept->enemyIndex, 17) << c.name;
        EXPECT_EQ(kept->enemyName, "Now") << c.name;
        EXPECT_EQ(kept->flag, 3) << c.name;
        break;
      case Next::Fresh:
        EXPECT_FALSE(kept) << c.name;
        break;
      case Next::AsSaved:
        ASSERT_TRUE(kept) << c.name;
        EXPECT_EQ(kept->enemyIndex, 5) << c.name;
        break;
    }
  }
}

// In the table above RestartFight leaves the stored opponent alone. In this cohort it keeps the
// current one, so index 17 must come back after the reload.
TEST(GameController, RestartFightInTheFightUntilWinCohortKeepsTheOpponentWithAnInterstitial) {
  ServicesConfig cfg;
  // The cohort is part of the configuration the world is built with, so it has to be set before
  // the world exists.
  cfg.cohort = "fightUntilWin";
  GameWorld w(cfg);
  GameController& gc = w.startGame();
  ASSERT_TRUE(ABTestManager::instance->fightUntilWin);
  gc.currEnemy.enemyIndex = 17;
  LogCapture log(w->log());
  gc.RestartFight();
  EXPECT_TRUE(log.contains("restart same"));
  EXPECT_TRUE(log.contains("Show interstitial"));
  w.frames(2);
  ASSERT_TRUE(w.controller().loadedData.enemyData);
  EXPECT_EQ(w.controller().loadedData.enemyData->enemyIndex, 17);
  bool plaque = false;
  for (const auto& line : w.records("publisher.jsonl"))
    plaque |= line.find("\"level_win\"") != std::string::npos;
  EXPECT_TRUE(plaque);
}

// Covers a video closed early and a video that is not available. In both cases the scene must not
// reload, which the reference to the first controller shows by staying valid.
TEST(GameController, UnwatchedOrUnreadyVideosChangeNothing) {
  {
    ServicesConfig cfg;
    cfg.ads = AdsMode::Closed;
    GameWorld w(cfg);
    GameController& gc = w.startGame();
    const Ref<GameController> self(&gc);
    LogCapture log(w->log());
    gc.RewardedRestart();
    gc.RestartSkipOpponent();
    w.seconds(3);
    EXPECT_TRUE(self) << "no reload";
    EXPECT_TRUE(log.contains("RewardedRestart failed"));
    EXPECT_TRUE(log.contains("Restart skip failed"));
  }
  {
    ServicesConfig cfg;
    cfg.ads = AdsMode::None;
    GameWorld w(cfg);
    GameController& gc = w.startGame();
    const Ref<GameController> self(&gc);
    LogCapture log(w->log());
    gc.RewardedRestart();
    EXPECT_EQ(log.count("RewardedRestart N/A"), 1);
    EXPECT_EQ(w.tips(), std::vector<std::string>{"视频未准备好"});
    gc.RestartSkipOpponent();
    // Both methods log the same text when no video is available, so the count goes from 1 to 2,
    // while the number of tips stays at 1.
    EXPECT_EQ(log.count("RewardedRestart N/A"), 2);
    EXPECT_EQ(w.tips().size(), 1u) << "the skip only logs";
    w.seconds(2.05);
    EXPECT_TRUE(w.tips().empty()) << "one second shown, one fading";
    EXPECT_TRUE(self);
  }
}

TEST(GameController, FightStartDelayedCallsRunAtTimeScaleZero) {
  GameWorld w;
  GameController& gc = w.startGame();
  // Time is stopped before the fight starts. Delayed calls that followed scaled time would never
  // come due, and the drawing camera would still be active after 0.8 seconds.
  w->time().setTimeScale(0);
  gc.StartFight();
  EXPECT_EQ(gc.State, States::play);
  EXPECT_TRUE(gc.drawingCamera->activeSelf());
  w.seconds(0.8);
  EXPECT_FALSE(gc.drawingCamera->activeSelf());
  EXPECT_EQ(gc.multiCamera->targets.size(), 2u) << "both seats framed";
}

TEST(GameController, IsUiClickedOnlyOnPressOrRelease) {
  GameWorld w;
  GameController& gc = w.startGame();
  // The query is replaced by one that reports every position as over a control, so the results
  // below depend only on the phase of the pointer.
  w->input().setPointerOverUiQuery([](int, Vec2) { return true; });
  w->input().pushPointerMove({10, 10});
  w.frames(1);
  EXPECT_FALSE(gc.isUIClicked()) << "resting over a button is no click";
  w->input().pushPointerDown({10, 10});
  w.frames(1);
  EXPECT_TRUE(gc.isUIClicked());
  EXPECT_TRUE(gc.UIClicked);
  // A touch past its first phase does not count.
  w->input().setEmulateTouch(true);
  w->input().pushPointerUp();
  w.frames(1);
  EXPECT_FALSE(gc.isUIClicked());
}

TEST(GameController, SecondControllerDestroysItself) {
  GameWorld w;
  GameController& gc = w.startGame();
  GameObject& extra = w->activeScene().createObject("another");
  extra.addComponent<GameController>();
  w.frames(1);
  // The first controller must stay the shared instance. The newcomer's whole object goes, not just
  // its component.
  EXPECT_EQ(GameController::inst.get(), &gc);
  EXPECT_EQ(w->activeScene().findObject("another"), nullptr);
}

TEST(GameController, TwoControllersInOneSceneStartTheGameOnce) {
  GameWorld w;
  // Copied by value, so adding a scene to the list cannot disturb it. The lambda below holds it by
  // reference and uses it when the scene is built, so it must live until the load is done.
  const SceneDef game = w->sceneDefs()[static_cast<size_t>(w->sceneIndex("Game"))];
  w->addScene(SceneDef{"two controllers", [&](Scene& s) {
                         game.build(s);
                         s.createObject("second controller").addComponent<GameController>();
                       }});
  LogCapture log(w->log());
  // Both controllers exist from the moment this scene is built, unlike in the test above, where
  // the second arrives in a running game. The surplus one must go without loading the data or
  // reporting the start a second time.
  w->loadSceneNow(w->sceneIndex("two controllers"));
  w.frames(3);
  int loaded = 0;
  for (const std::string& line : log.lines())
    loaded += line.rfind("=============loaded", 0) == 0;
  EXPECT_EQ(loaded, 1);
  int started = 0;
  for (const auto& line : w.records("analytics.jsonl"))
    started += line.find("\"gameStarted\"") != std::string::npos;
  EXPECT_EQ(started, 1);
  EXPECT_EQ(w->activeScene().findObject("second controller"), nullptr);
  EXPECT_EQ(w.controller().State, States::draw);
}

TEST(GameController, DataLoadedNotificationRunsInOrderOnce) {
  GameWorld w;
  std::vector<int> calls;
  w->addScene(SceneDef{"probe", [&](Scene& s) {
                         GameObject& go = s.createObject("gc");
                         GameController& gc = go.addComponent<GameController>();
                         // The handlers are added while the scene is being built, ahead of the
                         // frames in which the data is loaded.
                         gc.onDataLoaded.add([&] { calls.push_back(1); });
                         const int id = gc.onDataLoaded.add([&] { calls.push_back(2); });
                         gc.onDataLoaded.add([&] { calls.push_back(3); });
                         // Removing by the id that add() returned takes out the middle handler
                         // only. The result 1, 3 shows that the others keep their order and that
                         // each ran once over two frames.
                         gc.onDataLoaded.remove(id);
                       }});
  w->loadSceneNow(w->sceneIndex("probe"));
  w.frames(2);
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

}  // namespace
}  // namespace ink
