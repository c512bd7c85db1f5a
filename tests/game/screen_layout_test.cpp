#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "ads/my_ad.h"
#include "economy/offline_earnings_view.h"
#include "economy/stored_time.h"
#include "game_fixture.h"
#include "levels/level_manager.h"
#include "screen_check.h"
#include "screens/language.h"
#include "screens/ui_manager.h"

namespace ink {
namespace {

using test::GameWorld;
using States = GameController::States;

// 2026-12-22 08:30:00 as Unix seconds.
constexpr int64_t kNow = 1'797'928'200;

struct Shape {
  int width, height;
};

struct ScreenState {
  const char* name;
  int gamesWin;
  AdsMode ads;
  /// Brings the freshly started game to the state (the pointer and the game's own operations).
  std::function<void(GameWorld&)> reach;
  /// Started more than half an hour after the last run: the offline popup is up.
  bool away = false;
};

void fightStarted(GameWorld& w) {
  UIManager::instance->OnStartFight();
  w.controller().State = States::play;
}

void won(GameWorld& w) {
  w.controller().State = States::play;
  w.controller().Win();
  w.seconds(2.5);  // the screen after a second, the rank-up 0.9 s after it, the pop settled
}

void lost(GameWorld& w) {
  w.controller().State = States::play;
  w.controller().Lose();
  w.seconds(5.5);  // the screen after 2 s, the plain restart 3 s later
}

void backKey(GameWorld& w) {
  w.seconds(1.1);
  w->input().pushKey(Key::Escape, true);
  w.frames(1);
  w->input().pushKey(Key::Escape, false);
  w.frames(1);
}

const ScreenState kStates[] = {
    {"Drawing", 3, AdsMode::Ready, [](GameWorld& w) { w.seconds(1); }},
    {"DrawingFirstFights", 0, AdsMode::Ready, [](GameWorld& w) { w.seconds(1); }},
    {"DrawingAStroke", 3, AdsMode::Ready,
     [](GameWorld& w) {
       UIManager::instance->whileDrawing();
       UIManager::instance->AllowFight();
       w.frames(1);
     }},
    {"BossDrawing", 9, AdsMode::Ready, [](GameWorld& w) { w.seconds(1); }},
    {"Fight", 9, AdsMode::Ready,
     [](GameWorld& w) {
       fightStarted(w);
       w.seconds(1);  // the fight-start card at full size
     }},
    {"FightAfter15s", 9, AdsMode::Ready,
     [](GameWorld& w) {
       fightStarted(w);
       w.seconds(15.5);
     }},
    {"Win", 3, AdsMode::None, won},
    {"WinWithRankUp", 9, AdsMode::None, won},
    {"WinWithTripleOffer", 3, AdsMode::Ready, won},
    {"WinWithRankUpAndTripleOffer", 9, AdsMode::Ready, won},
    {"WinTripleVideoPlaying", 9, AdsMode::Ready,
     [](GameWorld& w) {
       won(w);
       ASSERT_TRUE(w.click("win_tripleCoinBtn"));
       w.seconds(1);
     }},
    {"WinAfterTripleVideo", 9, AdsMode::Ready,
     [](GameWorld& w) {
       won(w);
       ASSERT_TRUE(w.click("win_tripleCoinBtn"));
       w.seconds(5.5);
     }},
    {"Lose", 3, AdsMode::Ready, lost},
    {"LoseWithoutAVideo", 3, AdsMode::None, lost},
    {"Settings", 3, AdsMode::Ready,
     [](GameWorld& w) {
       ASSERT_TRUE(w.click("btnSettings"));
       w.frames(1);
     }},
    {"ExitConfirmationInterstitial", 3, AdsMode::Ready, backKey},
    {"ExitConfirmation", 3, AdsMode::Ready,
     [](GameWorld& w) {
       backKey(w);
       ASSERT_TRUE(w.click("ad_dismissBtn"));
     }},
    {"OfflinePopup", 3, AdsMode::Ready, [](GameWorld& w) { w.seconds(1); }, true},
    {"OfflinePopupWithoutAVideo", 3, AdsMode::None, [](GameWorld& w) { w.seconds(1); }, true},
    {"RewardedVideo", 3, AdsMode::Ready,
     [](GameWorld& w) {
       ASSERT_TRUE(w.click("btnResetRV"));
       w.seconds(1);
     }},
};

const Shape kShapes[] = {{1080, 1920}, {1080, 2340}, {1536, 2048}};

struct Case {
  const ScreenState* state;
  Shape shape;
  bool banner;
  Language language;
};

std::string caseName(const testing::TestParamInfo<Case>& info) {
  const Case& c = info.param;
  return std::string(c.state->name) + "_" + std::to_string(c.shape.width) + "x" +
         std::to_string(c.shape.height) + (c.banner ? "_banner" : "_noBanner") + "_" +
         languageCode(c.language);
}

std::vector<Case> allCases() {
  std::vector<Case> out;
  for (const ScreenState& s : kStates)
    for (Shape shape : kShapes)
      for (bool banner : {true, false})
        for (Language language : {Language::Chinese, Language::English})
          out.push_back({&s, shape, banner, language});
  return out;
}

class ScreenLayout : public testing::TestWithParam<Case> {};

TEST_P(ScreenLayout, EveryElementWholeUncoveredAndItsTextInside) {
  const Case& c = GetParam();
  ServicesConfig cfg;
  cfg.ads = c.state->ads;
  GameWorld w(cfg);
  startLanguage(w.engine(), INK_LOCALE_DIR, c.language);
  w->setScreenSize(c.shape.width, c.shape.height);
  w->time().setLocalNow(kNow, 0);
  // From the second run on, so that the video offers of the drawing screen show.
  w->store().setInt("MARLINEX_enterFlag", 1);
  w->store().setString("MySettings", "{\"gamesWin\":" + std::to_string(c.state->gamesWin) +
                                         ",\"Coins\":1999999999,\"lvlOffline\":3}");
  const int64_t away = c.state->away ? 5 * 3600 : 60;
  w->store().setString("lastTimeOpened", std::to_string(stored_time::encodeLocal(kNow - away, 0)));
  w.startGame();
  if (!c.banner) MyAD::CloseBanner();
  c.state->reach(w);
  w.frames(2);
  LevelManager* lm = w->activeScene().findObjectOfType<LevelManager>();
  // The opponent's preview lies in the drawing view, under the drawing screen.
  const bool drawing = UIManager::instance->DrawLayer->activeInHierarchy();
  GameObject* preview = lm && drawing ? lm->enemyThumb.get() : nullptr;
  std::string faults;
  for (const std::string& f : test::layoutFaults(w.engine(), preview))
    faults += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << faults;
}

INSTANTIATE_TEST_SUITE_P(StatesShapesBanner, ScreenLayout, testing::ValuesIn(allCases()), caseName);

}  // namespace
}  // namespace ink

namespace ink {
namespace {

// The opponent's name sits under its preview cart whatever the cart: the scripted openers, the
// bosses and a run of drawn opponents.
TEST(OpponentPreview, NameLiesClearOfTheCart) {
  for (int wins = 0; wins < 30; ++wins) {
    SCOPED_TRACE(wins);
    GameWorld w;
    w->store().setString("MySettings", "{\"gamesWin\":" + std::to_string(wins) + "}");
    w.startGame();
    GameObject* thumb = w->activeScene().findObjectOfType<LevelManager>()->enemyThumb.get();
    ASSERT_TRUE(thumb);
    const auto drawn = test::drawnElements(w.engine(), thumb);
    Rect2D name;
    for (const test::Drawn& d : drawn)
      if (d.world && d.group->name == "OpponentName") name = d.screen;
    ASSERT_GT(name.width, 0);
    for (const test::Drawn& d : drawn) {
      if (d.world && d.group->name != "OpponentName") {
        EXPECT_LE(d.screen.yMax(), name.yMin() + 1) << test::pathOf(*d.object);
      }
    }
  }
}

}  // namespace
}  // namespace ink

namespace ink {
namespace {

// Every opponent's name, the longest included, fits the fight screen's name widget.
TEST(OpponentWidget, EveryNameFits) {
  GameWorld w;
  w.startGame();
  UIManager& ui = *UIManager::instance;
  ui.OnStartFight();
  w.frames(1);
  std::ifstream names(std::filesystem::path(INK_SOURCE_DIR) / "content" / "names.txt");
  int checked = 0;
  for (std::string name; std::getline(names, name);) {
    if (name.empty()) continue;
    ui.SetEnemyWidget(name, -1);
    const Vec2 need = ui.play_enemyNick->preferredSize();
    const Vec2 box = ui.play_enemyNick->gameObject().getComponent<RectTransform>()->size();
    EXPECT_LE(need.x, box.x) << name;
    EXPECT_LE(need.y, box.y) << name;
    ++checked;
  }
  EXPECT_GT(checked, 0) << "the names were read";
}

}  // namespace
}  // namespace ink

namespace ink {
namespace {

// The largest sum and count the game keeps, and the longest level and price of the upgrade
// tables (10,000 levels, at most 2,000,000 coins), fit every label that shows them.
TEST(NumberLabels, TheLargestNumbersFit) {
  GameWorld w;
  w->store().setString("MySettings", "{\"gamesWin\":3}");
  w.startGame();
  UIManager& ui = *UIManager::instance;
  std::vector<std::pair<Text*, std::string>> labels = {
      {ui.draw_moneyCaption.get(), "2147483647"},
      {ui.play_moneyCaption.get(), "2147483647"},
      {ui.win_moneyCaption.get(), "2147483647"},
      {ui.play_rankText.get(), "2147483647"},
  };
  for (const char* path : {"btnInk", "btnSpeed", "btnHealth", "btnOffline"}) {
    GameObject* b = ui.upgradePanel->find(std::string("UpgradeButtons/") + path);
    ASSERT_TRUE(b) << path;
    labels.push_back({b->find("priceCaption")->getComponent<Text>(), "$2000000"});
    labels.push_back({b->find("levelCaption")->getComponent<Text>(), "LVL 10000"});
  }
  if (OfflineEarningsView* v = OfflineEarningsView::inst.get())
    labels.push_back({v->coinsText.get(), "2147483647"});
  for (auto& [label, text] : labels) {
    ASSERT_TRUE(label);
    label->setText(text);
    const Vec2 need = label->preferredSize();
    const Vec2 box = label->gameObject().getComponent<RectTransform>()->size();
    EXPECT_LE(need.x, box.x) << test::pathOf(label->gameObject()) << " " << text;
    EXPECT_LE(need.y, box.y) << test::pathOf(label->gameObject()) << " " << text;
  }
}

}  // namespace
}  // namespace ink
