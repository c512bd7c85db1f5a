/*
 * Runs the whole game against configurable fake services and checks the ads layer, the cohort
 * flags and the loader scene. Each test fills a ServicesConfig or takes the default, builds a
 * GameWorld from it, starts the game and then reads back what was recorded: the publisher's
 * request log, the captured log lines and the static switches. The services are fixed when the
 * world is built, so each case of a table gets a world of its own.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ads/my_ad.h"
#include "camera/multiple_target_camera.h"
#include "game/ab_test_manager.h"
#include "game/forced_flags.h"
#include "game_fixture.h"

namespace ink {
namespace {

using test::GameWorld;

// The statistics events the publisher got, as "event label".
std::vector<std::string> stats(GameWorld& w) {
  std::vector<std::string> out;
  for (const auto& line : w.records("publisher.jsonl")) {
    // Each record is one JSON object on its own line. Missing fields read as empty strings, so an
    // event without a label still leaves its trailing space, as in "onVideoShow ".
    auto j = nlohmann::json::parse(line);
    if (j.value("request", "") == "stats")
      out.push_back(j.value("event", "") + " " + j.value("label", ""));
  }
  return out;
}

// The placements of the ads that were really requested, in order; a suppressed ad leaves no entry.
std::vector<std::string> openedAds(GameWorld& w) {
  std::vector<std::string> out;
  for (const auto& line : w.records("publisher.jsonl")) {
    auto j = nlohmann::json::parse(line);
    if (j.value("request", "") == "openAd") out.push_back(j.value("placement", ""));
  }
  return out;
}

// A video closed early differs from a watched one by the missing onVideoCompleted and a false
// result. Test mode reports the same four events as a watched video although the ads service is
// set to None.
TEST(MyAD, WatchedClosedAndTestModeVideosReportInOrder) {
  struct Case {
    AdsMode ads;
    bool testAd;
    bool expectWatched;
    std::vector<std::string> events;
  } cases[] = {
      {AdsMode::Ready,
       false,
       true,
       {"onVideoShow qorn_AD_level_fail", "onVideoPlay qorn_AD_level_fail",
        "onVideoCompleted qorn_AD_level_fail", "onVideoFinish qorn_AD_level_fail"}},
      {AdsMode::Closed,
       false,
       false,
       {"onVideoShow qorn_AD_level_fail", "onVideoPlay qorn_AD_level_fail",
        "onVideoFinish qorn_AD_level_fail"}},
      {AdsMode::None,
       true,
       true,
       {"onVideoShow qorn_AD_level_fail", "onVideoPlay qorn_AD_level_fail",
        "onVideoCompleted qorn_AD_level_fail", "onVideoFinish qorn_AD_level_fail"}},
  };
  for (const Case& c : cases) {
    ServicesConfig cfg;
    cfg.ads = c.ads;
    GameWorld w(cfg);
    w.startGame();
    // Set after the start and for each case, as the switch is static and shared between worlds.
    GameTest::isTestAd = c.testAd;
    LogCapture log(w->log());
    // A list rather than a single flag, so that a callback that came twice would be noticed.
    std::vector<bool> results;
    MyAD::ReadyThenOpenVideo(MyAD::Names::Video_LevelFail, [&](bool r) { results.push_back(r); });
    if (c.testAd) {
      EXPECT_EQ(results.size(), 1u) << "test mode answers before returning";
    }
    // Gives the video time to play out; the size is checked again afterwards, so test mode must
    // not answer a second time either.
    w.seconds(4);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], c.expectWatched);
    EXPECT_EQ(stats(w), c.events);
    EXPECT_TRUE(log.contains("MyAD level_fail_mfzs isReady ?"));
    EXPECT_TRUE(log.contains("MyAD level_fail_mfzs isReady = True"));
    EXPECT_TRUE(log.contains(std::string("MyAD level_fail_mfzs isPlayed = ") +
                             (c.expectWatched ? "True" : "False")));
  }
}

TEST(MyAD, ReadinessForLogicDoesNotCountAsAnOffer) {
  GameWorld w;
  w.startGame();
  // The second argument marks a question asked by game logic, which must leave no onVideoShow in
  // the statistics. With false the same question counts as an offer to the player.
  EXPECT_TRUE(MyAD::IsVideoReady(MyAD::Names::Video_AddCannon, true));
  EXPECT_TRUE(stats(w).empty());
  EXPECT_TRUE(MyAD::IsVideoReady("unlabelled_placement", false));
  EXPECT_EQ(stats(w), (std::vector<std::string>{"onVideoShow "}));
}

TEST(MyAD, HaveNoAdSuppressesInterstitialsAndBannerOnly) {
  GameWorld w;
  MyAD::haveNoAD(true);  // before start-up, which opens the banner too
  w.startGame();
  EXPECT_TRUE(MyAD::haveNoAD());
  MyAD::OpenPlaque(MyAD::Names::Plaque_LevelWin);
  MyAD::OpenPlaqueByLevel(MyAD::Names::Plaque_LevelWin, 3);
  MyAD::OpenBanner();
  MyAD::OpenPlaque("");
  bool played = false;
  // Rewarded videos still open with the switch on, so home_mfzs is the one placement the publisher
  // gets while the interstitials and the banner are held back.
  MyAD::OpenVideo(MyAD::Names::Video_Reset, [&](bool r) { played = r; });
  w.seconds(4);
  EXPECT_TRUE(played);
  EXPECT_EQ(openedAds(w), (std::vector<std::string>{"home_mfzs"}));

  MyAD::haveNoAD(false);
  MyAD::OpenPlaque(MyAD::Names::Plaque_LevelWin);
  MyAD::OpenBanner();
  // The record goes on from the first half: home_mfzs is still its first entry, followed by the
  // two ads that are allowed again.
  EXPECT_EQ(openedAds(w), (std::vector<std::string>{"home_mfzs", "level_win", "banner"}));
}

TEST(MyAD, SubscribeOnVideoReadyWaitsAtLeastASecond) {
  GameWorld w;
  w.startGame();
  int calls = 0;
  // The delay asked for is 0.2 s, yet nothing may come by 0.9 s and one call must have come by 1.1
  // s. The callback adds its argument, so a false answer would not count.
  MyAD::SubscribeOnVideoReady(
      MyAD::Names::Video_LevelWin, [&](bool r) { calls += r; }, 0.2f);
  w.seconds(0.9);
  EXPECT_EQ(calls, 0);
  w.seconds(0.2);
  EXPECT_EQ(calls, 1);
}

TEST(Cohorts, FlagsFollowTheCohortName) {
  // The empty and the unknown name match none of the five flags, so they cover the case where each
  // of these has to stay off.
  const char* names[] = {"",
                         "unknown",
                         "rotatingCameraOnWin",
                         "fightUntilWin",
                         "delayRVtoFS",
                         "pokeyWeapons",
                         "rv_OnlyCannon"};
  for (const char* name : names) {
    ServicesConfig cfg;
    cfg.cohort = name;
    GameWorld w(cfg);
    w.startGame();
    const ABTestManager& ab = *ABTestManager::instance;
    const std::string n = name;
    EXPECT_EQ(ab.rotatingCameraOnWin, n == "rotatingCameraOnWin") << n;
    EXPECT_EQ(ab.fightUntilWin, n == "fightUntilWin") << n;
    EXPECT_EQ(ab.delayRVtoFS, n == "delayRVtoFS") << n;
    EXPECT_EQ(ab.pokeyWeapons, n == "pokeyWeapons") << n;
    EXPECT_EQ(ab.rv_OnlyCannon, n == "rv_OnlyCannon") << n;
    // These do not depend on the cohort: the first two are on and the last four off for each name
    // in the list.
    EXPECT_TRUE(ab.highSpeed);
    EXPECT_TRUE(ab.emojiBubble);
    EXPECT_FALSE(ab.oldMoney || ab.coins || ab.incremental || ab.weaponSelect);
  }
}

// A flag forced on by the run holds over the cohort's own rule, at every scene load; the fight
// camera then allows dynamic resolution and the drawing camera still does not.
TEST(Cohorts, ForcedFlagsAreOnAtEveryLoad) {
  GameWorld w;
  // The system has to be in place before the game starts, since the first load is already expected
  // to show the flags.
  w->addSystem<ForcedFlags>(std::vector<std::string>{"dynamicResolutionCamera", "coins"});
  LogCapture log(w->log());
  for (int load = 0; load < 2; ++load) {
    // Fetched again on each round, because a load builds a new controller and new cameras.
    GameController& gc = w.startGame();
    const ABTestManager& ab = *ABTestManager::instance;
    EXPECT_TRUE(ab.dynamicResolutionCamera && ab.coins) << "load " << load;
    EXPECT_FALSE(ab.oldMoney || ab.incremental) << "load " << load;
    EXPECT_TRUE(gc.multiCamera->gameObject().getComponent<Camera>()->allowDynamicResolution());
    EXPECT_FALSE(gc.drawingCamera->getComponent<Camera>()->allowDynamicResolution());
  }
  EXPECT_EQ(log.count("ABTest: dynamicResolutionCamera forced on"), 2);
}

TEST(Loader, ChannelSetsTheTestSwitchesAndLoadsTheGame) {
  struct Case {
    const char* channel;
    bool enabled;
    bool testAd;
  } cases[] = {{"", false, false},  // no channel known: a player's build
               {"huawei", false, false},
               {"internal_test", true, false},
               {"qa_testad", true, true}};
  for (const Case& c : cases) {
    ServicesConfig cfg;
    cfg.channel = c.channel;
    GameWorld w(cfg);
    LogCapture log(w->log());
    // Scene 0 is the loader; the frames after it give it time to read the channel and move on to
    // the game scene.
    w->loadSceneNow(0);
    w.frames(6);
    EXPECT_EQ(GameTest::isEnabled, c.enabled) << c.channel;
    EXPECT_EQ(GameTest::isTestAd, c.testAd) << c.channel;
    EXPECT_TRUE(log.contains(std::string("GetChannel = ") + c.channel));
    EXPECT_TRUE(log.contains(std::string("isTestEnabled = ") + (c.enabled ? "True" : "False")));
    EXPECT_TRUE(log.contains(std::string("isTestAd = ") + (c.testAd ? "True" : "False")));
    EXPECT_TRUE(log.contains("0"));
    EXPECT_EQ(w->activeScene().name(), "Game");
    // Each case has a new world, so the counters start at zero every time.
    EXPECT_TRUE(log.contains("first launch, gamesPlayed: 0, gamesWin: 0"));
  }
}

}  // namespace
}  // namespace ink
