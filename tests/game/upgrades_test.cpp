/*
 * Checks the four upgrade buttons, from their prices and looks to buying with coins or a video,
 * and the effects on ink, cart and save. Each test stores coins and levels, starts the game,
 * clicks a button by name and then compares the live UpgradeManager with what was written back to
 * the store. Simulated time carries the video, the hidden button row and the periodic refresh,
 * partly with the game paused. After a restart the tests go through the world's current
 * controller, not the reference they began with.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "economy/test_upgrade_button.h"
#include "economy/upgrade_manager.h"
#include "engine/base/json_record.h"
#include "engine/render/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "game_fixture.h"
#include "levels/level_manager.h"
#include "vehicle/draw.h"
#include "vehicle/piece.h"

namespace ink {
namespace {

using test::GameWorld;
using Types = UpgradeButton::Types;

// Reads the save back from the store rather than from the running game, so it shows what was
// really written. Text that does not parse gives a default SaveGame, so a missing save shows up as
// default values and not as an error.
SaveGame stored(Engine& e) {
  auto r = json::parse<SaveGame>(e.store().getString("MySettings", ""));
  return r.ok() ? *r.value : SaveGame{};
}

// A saved game with one win (so the panel is there), the given coins and levels.
GameController& startWith(GameWorld& w, int coins, int ink = 1, int speed = 1, int health = 1,
                          int offline = 1) {
  // Stored before startGame, which loads it. startWith(w, 120, 2) writes 120 coins, ink level 2
  // and level 1 for the other three.
  w->store().setString("MySettings", "{\"Coins\":" + std::to_string(coins) +
                                         ",\"gamesWin\":1,\"lvlInk\":" + std::to_string(ink) +
                                         ",\"lvlSpeed\":" + std::to_string(speed) +
                                         ",\"lvlHealth\":" + std::to_string(health) +
                                         ",\"lvlOffline\":" + std::to_string(offline) + "}");
  return w.startGame();
}

// Looks the button up in the given controller's manager; the default branch stands for Offline.
UpgradeButton& button(GameController& gc, Types type) {
  UpgradeManager& um = *gc.upgradeManager;
  switch (type) {
    case Types::Ink:
      return *um.btnInk;
    case Types::Speed:
      return *um.btnSpeed;
    case Types::Health:
      return *um.btnHealth;
    default:
      return *um.btnOffline;
  }
}

// Counts the records that contain the name in quotes, each record at most once. The quotes keep a
// longer name that merely includes this one from matching.
int events(GameWorld& w, const std::string& name) {
  int n = 0;
  for (const auto& line : w.records("analytics.jsonl"))
    n += line.find("\"" + name + "\"") != std::string::npos;
  return n;
}

// Ink prices come in uneven steps and stay at $1000000 from level 12 on. The other three cost 200
// times the level: health at 37 costs 200 * 37 = 7400.
TEST(Upgrades, ButtonsShowEachPriceAtTheTableBoundaries) {
  struct Case {
    Types type;
    int level;
    std::string price;
  } cases[] = {
      {Types::Ink, 1, "$20"},          {Types::Ink, 2, "$100"},
      {Types::Ink, 11, "$500000"},     {Types::Ink, 12, "$1000000"},
      {Types::Ink, 10000, "$1000000"}, {Types::Speed, 1, "$200"},
      {Types::Speed, 10, "$2000"},     {Types::Health, 1, "$200"},
      {Types::Health, 37, "$7400"},    {Types::Offline, 10000, "$2000000"},
  };
  for (const Case& c : cases) {
    GameWorld w;
    const int l = c.level;
    // Only the button under test gets the case's level, the others stay at 1. With no coins at all
    // the price must still be filled in.
    GameController& gc =
        startWith(w, 0, c.type == Types::Ink ? l : 1, c.type == Types::Speed ? l : 1,
                  c.type == Types::Health ? l : 1, c.type == Types::Offline ? l : 1);
    UpgradeButton& b = button(gc, c.type);
    EXPECT_EQ(b.priceCaption->text(), c.price) << static_cast<int>(c.type) << " at " << l;
    EXPECT_EQ(b.levelCaption->text(), "LVL " + std::to_string(l));
  }
}

// Ink at level 1 costs 20. One coin short, a ready video replaces the price with the rewarded
// look; without a video the button turns inactive, keeps its price and sets isNeedCoin.
TEST(Upgrades, ButtonLookFollowsCoinsAndVideo) {
  struct Case {
    int coins;
    AdsMode ads;
    bool inactive, rewarded, price, needCoin;
  } cases[] = {
      {20, AdsMode::None, false, false, true, false},  // exactly the price is enough
      {19, AdsMode::Ready, false, true, false, false},
      {19, AdsMode::None, true, false, true, true},
  };
  for (const Case& c : cases) {
    ServicesConfig cfg;
    cfg.ads = c.ads;
    GameWorld w(cfg);
    UpgradeButton& b = button(startWith(w, c.coins), Types::Ink);
    EXPECT_EQ(b.inactiveBG->gameObject().activeSelf(), c.inactive) << c.coins;
    EXPECT_EQ(b.rewardedBG->gameObject().activeSelf(), c.rewarded) << c.coins;
    EXPECT_EQ(b.priceCaption->gameObject().activeSelf(), c.price) << c.coins;
    EXPECT_EQ(b.isNeedCoin, c.needCoin) << c.coins;
    EXPECT_EQ(b.adName, "dj_mfzs");
  }
}

TEST(Upgrades, CoinsEqualToThePriceBuyTheLevelSaveItAndHideTheRowForASecond) {
  GameWorld w;
  // The price of health level 1 plus 7, so the remainder shows that exactly 200 was taken.
  GameController& gc = startWith(w, 200 + 7);
  ASSERT_TRUE(w.click("btnHealth"));
  EXPECT_EQ(gc.Coins(), 7);
  EXPECT_EQ(gc.upgradeManager->lvlHealth, 2);
  EXPECT_EQ(stored(w.engine()).lvlHealth, 2);
  EXPECT_EQ(stored(w.engine()).Coins, 7);
  EXPECT_EQ(events(w, "upgrade_health"), 1);
  EXPECT_EQ(button(gc, Types::Health).priceCaption->text(), "$400");
  // The row is the button's parent, so one purchase hides whatever buttons share it.
  GameObject& row = gc.upgradeManager->btnHealth->transform().parent()->gameObject();
  EXPECT_FALSE(row.activeSelf());
  // The row comes back on real time, even with the game paused.
  w->time().setTimeScale(0);
  // 0.9 s and 1.1 s bracket the second for which the row is hidden. A timer on game time would
  // never finish at time scale 0.
  w.seconds(0.9);
  EXPECT_FALSE(row.activeSelf());
  w.seconds(0.2);
  EXPECT_TRUE(row.activeSelf());
  EXPECT_TRUE(gc.upgradeManager->btnHealth->gameObject().getComponent<Button>()->interactable());
}

TEST(Upgrades, ShortOfCoinsWithoutVideoOnlyTellsThePlayer) {
  ServicesConfig cfg;
  cfg.ads = AdsMode::None;
  GameWorld w(cfg);
  // One coin less than the price of speed level 1.
  GameController& gc = startWith(w, 199);
  ASSERT_TRUE(w.click("btnSpeed"));
  EXPECT_EQ(w.tips(), (std::vector<std::string>{"金币不足"}));
  EXPECT_EQ(gc.upgradeManager->lvlSpeed, 1);
  EXPECT_EQ(gc.Coins(), 199);
  EXPECT_EQ(events(w, "upgrade_speed"), 0);
  w.seconds(2);
  EXPECT_TRUE(w.tips().empty()) << "the tip stays a second";
}

TEST(Upgrades, VideoGoneSinceTheRefreshSaysSo) {
  ServicesConfig cfg;
  cfg.ads = AdsMode::None;
  GameWorld w(cfg);
  // 20 coins pay for ink exactly, so the refresh at the start leaves isNeedCoin unset.
  GameController& gc = startWith(w, 20);
  // Coins spent elsewhere after the buttons last looked: the button still offers no coin shortage.
  gc.Coins(0);
  // Makes sure the button still has its outdated look, since the test depends on it. The click
  // must then report the missing video and not the missing coins, as it does in the test above.
  ASSERT_FALSE(button(gc, Types::Ink).isNeedCoin);
  ASSERT_TRUE(w.click("btnInk"));
  EXPECT_EQ(w.tips(), (std::vector<std::string>{"视频未准备好"}));
  EXPECT_EQ(gc.upgradeManager->lvlInk, 1);
}

// 150 coins are less than the 200 that speed costs, so the click starts a video. Watching it to
// the end raises the level and leaves the coins at 150; closing it early changes neither.
TEST(Upgrades, WatchedVideoBuysTheLevelAtNoNetCost) {
  struct Case {
    AdsMode ads;
    int level;
    std::string line;
  } cases[] = {{AdsMode::Ready, 2, "upgrade speed after RV"},
               {AdsMode::Closed, 1, "video not complete"}};
  for (const Case& c : cases) {
    ServicesConfig cfg;
    cfg.ads = c.ads;
    GameWorld w(cfg);
    GameController& gc = startWith(w, 150);
    LogCapture log(w->log());
    ASSERT_TRUE(w.click("btnSpeed"));
    EXPECT_EQ(gc.upgradeManager->lvlSpeed, 1) << "not before the video ends";
    // Outlasts the simulated video of 3 s.
    w.seconds(4);
    EXPECT_EQ(gc.upgradeManager->lvlSpeed, c.level);
    EXPECT_EQ(gc.Coins(), 150);
    EXPECT_EQ(stored(w.engine()).lvlSpeed, c.level);
    EXPECT_TRUE(log.contains(c.line));
    EXPECT_EQ(log.contains("speed upgraded to lvl 2"), c.level == 2);
    // A video that was not finished bought nothing, so there is no order of log lines to check.
    if (c.level != 2) continue;
    // The line tells of a level bought, so it follows the purchase.
    const std::vector<std::string> lines = log.lines();
    const auto bought = std::find(lines.begin(), lines.end(), "speed upgraded to lvl 2");
    const auto told = std::find(lines.begin(), lines.end(), c.line);
    EXPECT_LT(bought, told);
  }
}

TEST(Upgrades, VideoEndingAfterTheSceneWasReloadedChangesNothing) {
  GameWorld w;
  GameController& gc = startWith(w, 0);
  ASSERT_TRUE(w.click("btnOffline"));
  // Reloads the scene while the video is still playing. Its end then comes 3 s after the click,
  // when the button that asked for it belongs to the old scene.
  gc.Restart();
  w.seconds(4);
  // Fetched again, because gc refers to the controller from before the restart.
  EXPECT_EQ(w.controller().upgradeManager->lvlOffline, 1);
  EXPECT_EQ(w.controller().Coins(), 0);
  EXPECT_EQ(stored(w.engine()).lvlOffline, 1);
}

TEST(Upgrades, ButtonsRefreshEveryTenRealSeconds) {
  GameWorld w;
  GameController& gc = startWith(w, 0);
  UpgradeButton& b = button(gc, Types::Ink);
  ASSERT_TRUE(b.rewardedBG->gameObject().activeSelf());
  // Enough for the price, but the look must not change until the next refresh.
  gc.Coins(20);
  w->time().setTimeScale(0);
  // The checks fall at 9.5 s and 10.5 s, on either side of the refresh. Time scale 0 shows that
  // the interval runs on real time.
  w.seconds(9.5);
  EXPECT_TRUE(b.rewardedBG->gameObject().activeSelf());
  w.seconds(1);
  EXPECT_FALSE(b.rewardedBG->gameObject().activeSelf());
}

TEST(Upgrades, InkUpgradeGivesMoreInkAtOnceAndFromTheSavedLevelNextTime) {
  GameWorld w;
  // Ink level 2 costs 100, which leaves 20. The upgrade to level 3 raises the ink from 22 to 24.
  GameController& gc = startWith(w, 100 + 20, 2);
  Draw& draw = *gc.drawSystem;
  ASSERT_FLOAT_EQ(draw.ink, 22);
  ASSERT_TRUE(w.click("btnInk"));
  EXPECT_FLOAT_EQ(draw.ink, 24);
  EXPECT_FLOAT_EQ(draw.inkPot->maxValue(), 24);
  EXPECT_LT(draw.inkPot->value(), 24) << "the bar drops back to refill";
  w.seconds(1.2);
  EXPECT_FLOAT_EQ(draw.inkPot->value(), 24);
  EXPECT_EQ(gc.Coins(), 20);

  // After the restart the amount must come from the saved level 3. Its 24 units show that the
  // upgrade was neither lost nor added a second time.
  gc.Restart();
  w.frames(2);
  Draw& next = *w.controller().drawSystem;
  EXPECT_FLOAT_EQ(next.ink, 24);
  EXPECT_FLOAT_EQ(next.inkPot->maxValue(), 24);
  EXPECT_EQ(w.controller().upgradeManager->lvlInk, 3);
}

TEST(Upgrades, SpeedPopsTheWheelsInTurnAndHealthPopsTheSeat) {
  GameWorld w;
  // Pays for one speed and one health upgrade at 200 each.
  GameController& gc = startWith(w, 400);
  Cart& cart = *gc.levelManager->player;
  ASSERT_GE(cart.wheels.size(), 2u);
  Transform& first = cart.wheels[0]->transform();
  Transform& second = cart.wheels[1]->transform();
  const Vec3 firstScale = first.localScale();
  const Vec3 secondScale = second.localScale();
  ASSERT_TRUE(w.click("btnSpeed"));
  // Falls inside the first wheel's pop and before the second wheel's turn at 0.5 s.
  w.seconds(0.35);
  EXPECT_NE(first.localScale(), firstScale);
  GameObject* smoke = cart.wheels[0]->gameObject().find("SmokeWheels");
  ASSERT_NE(smoke, nullptr);
  EXPECT_TRUE(smoke->getComponent<ParticleSystem>()->isPlaying());
  EXPECT_EQ(second.localScale(), secondScale) << "the second wheel waits 0.5 s";
  // Lets the first wheel return to its exact scale, and outlasts the second for which a purchase
  // hides the buttons, so the next one can be clicked.
  w.seconds(1.5);
  EXPECT_EQ(first.localScale(), firstScale);

  Transform& seat = cart.seat->transform();
  const Vec3 seatScale = seat.localScale();
  ASSERT_TRUE(w.click("btnHealth"));
  // The seat has not moved a frame after the click but has 0.3 s later, so its pop starts with a
  // short delay.
  w.frames(1);
  EXPECT_EQ(seat.localScale(), seatScale);
  w.seconds(0.3);
  EXPECT_NE(seat.localScale(), seatScale);
}

// Levels 1 to 10001 are accepted. Zero, negative, too large, empty or non-numeric text leaves the
// saved level 3 as it was, in the game and in the store.
TEST(Upgrades, TesterFieldSetsTheHealthLevel) {
  struct Case {
    std::string text;
    int level;
  } cases[] = {{"7", 7},  {"10001", 10001}, {"0", 3}, {"-", 3},
               {"-3", 3}, {"10002", 3},     {"", 3}};  // only levels the tables know
  for (const Case& c : cases) {
    GameWorld w;
    // Must be set before startWith, because the field is put into the scene while it is built.
    GameTest::isEnabled = true;  // a test channel
    GameController& gc = startWith(w, 0, 1, 1, 3);
    GameObject* box = w->activeScene().findObject("TESTUpgradeButton");
    ASSERT_NE(box, nullptr);
    box->getComponent<InputField>()->setText(c.text);
    EXPECT_EQ(gc.upgradeManager->lvlHealth, c.level) << c.text;
    EXPECT_EQ(stored(w.engine()).lvlHealth, c.level) << c.text;
  }
}

// A player's build has no tester field, and one left in a scene neither shows nor listens.
TEST(Upgrades, TesterFieldIsOnlyOnTestChannels) {
  {
    GameWorld w;
    startWith(w, 0);
    // The true makes the search include inactive objects, so null means that the field does not
    // exist, not that it is merely hidden.
    EXPECT_EQ(w->activeScene().findObject("TESTUpgradeButton", true), nullptr);
  }
  GameWorld w;
  GameTest::isEnabled = true;
  w->store().setString("MySettings", R"({"Coins":0,"gamesWin":1,"lvlHealth":3})");
  // Builds the scene at once, so the flag can be switched off between the build and the first
  // frame.
  w->loadSceneNow(w->sceneIndex("Game"));
  GameTest::isEnabled = false;  // the build of this scene had it; the channel says otherwise
  w.frames(1);
  GameObject* box = w->activeScene().findObject("TESTUpgradeButton", true);
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->activeInHierarchy());
  // Text set from code would reach a listening field even while it is hidden, so an unchanged
  // level shows that nothing listens.
  box->getComponent<InputField>()->setText("50");
  EXPECT_EQ(w.controller().upgradeManager->lvlHealth, 3);
  EXPECT_EQ(stored(w.engine()).lvlHealth, 3) << "nothing saved";
}

// Ink starts at the last level, 10001, and offline one below it. Offline can still be bought once
// for 200 * 10000 = 2000000, which leaves 3000000 coins, enough to show that later clicks are
// refused for the level and not for lack of money.
TEST(Upgrades, TheLastLevelSellsNothingMore) {
  GameWorld w;
  GameController& gc =
      startWith(w, 5'000'000, UpgradeManager::kMaxLevel, 1, 1, UpgradeManager::kMaxLevel - 1);
  UpgradeButton& ink = button(gc, Types::Ink);
  EXPECT_EQ(ink.priceCaption->text(), "MAX");
  EXPECT_EQ(ink.levelCaption->text(), "LVL 10001");
  EXPECT_TRUE(ink.inactiveBG->gameObject().activeSelf());
  // The click itself still goes through, but neither the level nor the coins may change.
  ASSERT_TRUE(w.click("btnInk"));
  EXPECT_EQ(gc.upgradeManager->lvlInk, UpgradeManager::kMaxLevel);
  EXPECT_EQ(gc.Coins(), 5'000'000);
  // The level before the last still has its price, and then no more.
  ASSERT_TRUE(w.click("btnOffline"));
  EXPECT_EQ(gc.upgradeManager->lvlOffline, UpgradeManager::kMaxLevel);
  EXPECT_EQ(gc.Coins(), 5'000'000 - 200 * 10000);
  // Waits until the row hidden by the purchase is back and can be clicked.
  w.seconds(1.2);
  ASSERT_TRUE(w.click("btnOffline"));
  EXPECT_EQ(gc.upgradeManager->lvlOffline, UpgradeManager::kMaxLevel);
  EXPECT_EQ(gc.Coins(), 5'000'000 - 200 * 10000);
  EXPECT_EQ(button(gc, Types::Offline).priceCaption->text(), "MAX");
}

// Scans every recorded onVideoShow request from start-up for an empty label. A single one would
// mean that a button asked before it had its placement.
TEST(Upgrades, ButtonsAskForTheirOwnPlacementFromTheFirstRefresh) {
  GameWorld w;
  startWith(w, 0);
  int empty = 0, asked = 0;
  for (const std::string& line : w.records("publisher.jsonl")) {
    if (line.find("\"onVideoShow\"") == std::string::npos) continue;
    ++asked;
    empty += line.find("\"label\":\"\"") != std::string::npos;
  }
  // Without this the test would also pass if no request had been recorded at all.
  EXPECT_GT(asked, 0);
  EXPECT_EQ(empty, 0);
}

}  // namespace
}  // namespace ink
