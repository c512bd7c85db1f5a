/*
 * Plays the game screens headlessly and checks which layers, buttons, captions and ad requests
 * result. A test writes a saved game into the store, starts the game, drives GameController or
 * clicks objects by name, and advances simulated time around each expected delay. Results are read
 * from UIManager::instance, the store, the log or the recorded publisher requests. The last two
 * tests instead walk the described members of the screen groups, to prove that each one points at
 * the right scene object, also in a copied canvas.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/core/template_copy.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "game_fixture.h"
#include "screens/ui_manager.h"

namespace ink {
namespace {

using test::GameWorld;
using States = GameController::States;

// The save has to be in the store before startGame, which loads it. With gamesWin 3 and the
// default coins the stored text is {"gamesWin":3,"Coins":0}.
GameController& startWith(GameWorld& w, int gamesWin, int coins = 0) {
  w->store().setString("MySettings", "{\"gamesWin\":" + std::to_string(gamesWin) +
                                         ",\"Coins\":" + std::to_string(coins) + "}");
  return w.startGame();
}

// Reads the object's own flag, not its parents': a button that is switched on inside a hidden
// layer still counts as shown. A null reference counts as hidden.
bool shown(const Ref<GameObject>& o) {
  return o && o->activeSelf();
}

// Draw, Welcome, Gameplay, Win, Gameover, Settings, OfflineEarn, Exit.
std::string layers(const UIManager& ui) {
  // Adds one character per layer in the fixed order, X for shown and a dot for hidden. For example
  // "..X...X." means that Gameplay and OfflineEarn are on and the other six are off.
  std::string s;
  for (const auto* l : {&ui.DrawLayer, &ui.WelcomeLayer, &ui.GameplayLayer, &ui.WinLayer,
                        &ui.GameoverLayer, &ui.SettingsLayer, &ui.OfflineEarnLayer, &ui.ExitLayer})
    s += shown(*l) ? 'X' : '.';
  return s;
}

// Returns the placements of the matching requests in the order they were recorded. A request
// without a placement adds an empty string, so the size of the result is still the number of
// requests.
std::vector<std::string> requests(GameWorld& w, const std::string& name) {
  std::vector<std::string> out;
  for (const auto& line : w.records("publisher.jsonl")) {
    auto j = nlohmann::json::parse(line);
    if (j.value("request", "") == name) out.push_back(j.value("placement", ""));
  }
  return out;
}

// Each step builds on the state the previous one left, so the order of the calls matters.
// OfflineEarn stays on throughout, which is why the seventh character is X in every string.
TEST(UIManager, LayersFollowTheFightEventByEvent) {
  GameWorld w;
  GameController& gc = startWith(w, 3);
  UIManager& ui = *UIManager::instance;
  EXPECT_EQ(layers(ui), "X.....X.") << "start-up";
  EXPECT_FALSE(shown(ui.draw_fightBtn));
  EXPECT_FALSE(shown(ui.draw_restartBtn));
  ui.whileDrawing();
  EXPECT_TRUE(shown(ui.draw_restartBtn));
  EXPECT_FALSE(shown(ui.upgradePanel));
  ui.AllowFight();
  EXPECT_TRUE(shown(ui.draw_fightBtn));
  ui.DisallowFight();
  EXPECT_FALSE(shown(ui.draw_fightBtn));
  EXPECT_TRUE(shown(ui.upgradePanel)) << "a saved game with wins";
  ui.ShowSettings();
  EXPECT_EQ(layers(ui), "X....XX.");
  ui.HideSettings();
  // DisallowFight hid the button above. If the first click fails, the comma expression calls
  // AllowFight and takes the result of a second click.
  ASSERT_TRUE(w.click("draw_fightBtn") || (ui.AllowFight(), w.click("draw_fightBtn")));
  EXPECT_EQ(layers(ui), ".XX...X.") << "fight start";
  gc.StartGame();
  EXPECT_EQ(layers(ui), "..X...X.") << "first swipe";
  // The tests enter the play state by hand, so a fight can be won or lost without simulating it.
  gc.State = States::play;
  gc.Lose();
  EXPECT_EQ(layers(ui), "......X.") << "loss, at once";
  // 1.9 s and then 0.2 s more bracket the delay: the layer must still be hidden at 1.9 s and be up
  // at 2.1 s. The same pattern is used for the other delays below.
  w.seconds(1.9);
  EXPECT_FALSE(shown(ui.GameoverLayer));
  w.seconds(0.2);
  EXPECT_EQ(layers(ui), "....X.X.") << "loss, after 2 s";
}

TEST(UIManager, WinShowsItsScreenAfterASecond) {
  GameWorld w;
  GameController& gc = startWith(w, 3);
  UIManager& ui = *UIManager::instance;
  ui.OnStartFight();
  gc.State = States::play;
  gc.Win();
  w.seconds(0.9);
  EXPECT_FALSE(shown(ui.WinLayer));
  w.seconds(0.2);
  // Welcome is still up because StartGame, which takes it down on the first swipe, is not called
  // here. Winning hides Gameplay and adds Win.
  EXPECT_EQ(layers(ui), ".X.X..X.");
}

TEST(UIManager, VideoButtonsWaitForTheSecondSceneLoadEver) {
  GameWorld w;
  w.startGame();
  EXPECT_FALSE(shown(UIManager::instance->btnResetRV)) << "first load ever, video ready";
  EXPECT_FALSE(shown(UIManager::instance->btnRVCannon));
  // Long enough for a periodic refresh to run, which must not reveal the buttons within the first
  // load even though a video is ready.
  w.seconds(10.5);
  EXPECT_FALSE(shown(UIManager::instance->btnResetRV)) << "the refresh keeps the first flag";
  // The manager is read through instance again after the load rather than through a reference kept
  // from the first scene.
  w->loadScene(w->sceneIndex("Game"));
  w.frames(2);
  EXPECT_TRUE(shown(UIManager::instance->btnResetRV));
  EXPECT_TRUE(shown(UIManager::instance->btnRVCannon));
}

TEST(UIManager, VideoButtonsStayHiddenWithoutAVideo) {
  ServicesConfig none;
  none.ads = AdsMode::None;
  GameWorld w(none);
  // Marks the scene as loaded before, so that the missing video is the only thing left that can
  // hide the buttons.
  w->store().setInt("MARLINEX_enterFlag", 1);
  w.startGame();
  EXPECT_FALSE(shown(UIManager::instance->btnResetRV));
  EXPECT_FALSE(shown(UIManager::instance->btnRVCannon));
}

// The outcomes are the SDK's dialog, the game's own exit layer, and a log line when that layer is
// already open. Presses less than a second after the start or after the last accepted press have
// no effect.
TEST(UIManager, BackKeyWaitsASecondAndHasThreeOutcomes) {
  for (bool sdkDialog : {false, true}) {
    SCOPED_TRACE(sdkDialog ? "the SDK has an exit dialog" : "the game's own exit layer");
    ServicesConfig cfg;
    cfg.exitDialogAvailable = sdkDialog;
    GameWorld w(cfg);
    w.startGame();
    UIManager& ui = *UIManager::instance;
    LogCapture log(w->log());
    // Press and release each get a frame of their own, so every call is a separate key press to
    // the game.
    auto back = [&] {
      w->input().pushKey(Key::Escape, true);
      w.frames(1);
      w->input().pushKey(Key::Escape, false);
      w.frames(1);
    };
    w.seconds(0.5);
    back();  // within the first second: ignored, and the timer runs on
    EXPECT_FALSE(shown(ui.ExitLayer));
    // Together with the first half second and the two frames of the ignored press this passes one
    // second. Had the ignored press restarted the timer, the next press would be too early and the
    // checks below would fail.
    w.seconds(0.5);
    back();
    EXPECT_EQ(shown(ui.ExitLayer), !sdkDialog);
    EXPECT_EQ(requests(w, "showExitDialog").size(), sdkDialog ? 1u : 0u);
    if (!sdkDialog) {
      // Opening the exit layer closes two other placements, in this order, before the exit ad is
      // looked for as the latest openAd request.
      EXPECT_EQ(requests(w, "closeAd"), (std::vector<std::string>{"yuans", "load_msg"}));
      EXPECT_EQ(requests(w, "openAd").back(), "exit_game");
    }
    back();  // within a second of the accepted press
    EXPECT_EQ(log.count("Exit win opened"), 0);
    // The press after this wait is accepted again. With the layer already open it only logs, while
    // the SDK case sends a second showExitDialog request.
    w.seconds(1);
    back();
    EXPECT_EQ(log.count("Exit win opened"), sdkDialog ? 0 : 1);
    EXPECT_EQ(requests(w, "showExitDialog").size(), sdkDialog ? 2u : 0u);
    if (!sdkDialog) {
      ASSERT_TRUE(w.click("ad_dismissBtn")) << "the exit interstitial covers the screen";
      ASSERT_TRUE(w.click("exit_cancelBtn"));
      EXPECT_FALSE(shown(ui.ExitLayer));
    }
  }
}

TEST(UIManager, ExitConfirmQuits) {
  GameWorld w;
  w.startGame();
  // Gets past the first second, in which the back key is ignored.
  w.seconds(1.1);
  w->input().pushKey(Key::Escape, true);
  w.frames(1);
  ASSERT_TRUE(w.click("ad_dismissBtn"));
  ASSERT_TRUE(w.click("exit_confirmBtn"));
  EXPECT_TRUE(w->quitRequested());
}

// The labels are the tens around g, and the slider is g % 10 - 1. For 36 wins g is 37, which gives
// labels 30 and 40 and slider 6; for g = 10 the slider is -1 and a rank-up is due. The rank
// pictures stop at 310 while the labels go on, so g = 315 shows 310 on both sides between the
// labels 310 and 320.
TEST(UIManager, WinRankBlock) {
  struct Case {
    int winsBefore;  // g is one more
    float slider;
    bool rankUp;
    // Is -1 where no rank-up happens; it is read only when rankUp is set.
    int icon;
    const char* first;
    const char* last;
    int left, right;
  } cases[] = {
      {9, -1, true, 10, "10", "20", 10, 20},        {36, 6, false, -1, "30", "40", 30, 40},
      {304, 4, false, -1, "300", "310", 300, 310},  {314, 4, false, -1, "310", "320", 310, 310},
      {319, -1, true, 310, "320", "330", 310, 310},
  };
  for (const Case& c : cases) {
    const int g = c.winsBefore + 1;
    SCOPED_TRACE(::testing::Message() << "g = " << g);
    GameWorld w;
    GameController& gc = startWith(w, c.winsBefore);
    UIManager& ui = *UIManager::instance;
    gc.State = States::play;
    gc.Win();
    // Just after the win screen appears at 1 s and well before the rank-up 0.9 s later. The
    // further second below ends at 2.05 s, past both.
    w.seconds(1.05);
    EXPECT_FLOAT_EQ(ui.win_progressBarSlider->value(), c.slider);
    EXPECT_FALSE(shown(ui.win_rankUp)) << "shown 0.9 s later";
    auto text = [&](const char* path) {
      return ui.progressBar->find(path)->getComponent<RichText>()->text();
    };
    EXPECT_EQ(text("FirstLevel"), c.first);
    EXPECT_EQ(text("LastLevel"), c.last);
    EXPECT_TRUE(ui.progressBar->find("Ranks/Left/" + std::to_string(c.left))->activeSelf());
    EXPECT_TRUE(ui.progressBar->find("Ranks/Right/" + std::to_string(c.right))->activeSelf());
    w.seconds(1);
    EXPECT_EQ(shown(ui.win_rankUp), c.rankUp);
    if (c.rankUp) {
      EXPECT_TRUE(ui.win_rankUp->find("Icon/" + std::to_string(c.icon))->activeSelf());
      // Integer division drops the last digit. With g = 320 the text is 320, although the icon
      // checked above is the one for 310.
      EXPECT_EQ(ui.win_rankText->text(), std::to_string(g / 10 * 10));
      EXPECT_EQ(ui.win_rankText->color(), UIManager::RankColor(g));
    }
  }
}

// A won fight from 3 wins, its win screen up.
GameController& winScreen(GameWorld& w) {
  // Waits past the one-second delay of the win screen, so callers can click its buttons at once.
  GameController& gc = startWith(w, 3);
  gc.State = States::play;
  gc.Win();
  w.seconds(1.1);
  return gc;
}

TEST(UIManager, TripleCoinsOfferHidesNextUntilWatched) {
  GameWorld w;
  GameController& gc = winScreen(w);
  UIManager& ui = *UIManager::instance;
  EXPECT_TRUE(shown(ui.win_RvButtons));
  EXPECT_FALSE(shown(ui.win_NextButton));
  // Taken with the win screen already up, so the check after the video measures only what the
  // video adds, 2 * 50 = 100.
  const int coins = gc.Coins();
  ASSERT_TRUE(w.click("win_tripleCoinBtn"));
  w.seconds(3.2);  // the simulated video plays 3 s
  EXPECT_EQ(gc.Coins(), coins + 2 * 50);
  EXPECT_FALSE(shown(ui.win_RvButtons));
  EXPECT_TRUE(shown(ui.win_tripleCoinParticles));
  EXPECT_FALSE(shown(ui.win_NextButton));
  // The Next button is still hidden right after the reward and comes back within this wait.
  w.seconds(1.5);
  EXPECT_TRUE(shown(ui.win_NextButton));
  EXPECT_FALSE(ui.needPlaqueLevelWin);
  // Ad requests made before the click are left out of the count; only entries from this index on
  // are searched for level_win.
  const size_t opened = requests(w, "openAd").size();
  ASSERT_TRUE(w.click("win_NextButton"));
  const auto ads = requests(w, "openAd");
  EXPECT_EQ(std::count(ads.begin() + static_cast<long>(opened), ads.end(), "level_win"), 0)
      << "no interstitial after the watched video";
}

// With no video to offer there is nothing to wait for, so Next is up as soon as the win screen is.
TEST(UIManager, WithoutAVideoNextShowsAtOnceAndTheOfferStaysAway) {
  ServicesConfig cfg;
  cfg.ads = AdsMode::None;
  GameWorld w(cfg);
  GameController& gc = startWith(w, 3);
  gc.State = States::play;
  gc.Win();
  w.seconds(1.1);
  EXPECT_TRUE(shown(UIManager::instance->win_NextButton));
  EXPECT_FALSE(shown(UIManager::instance->win_RvButtons));
}

// With a video the player first sees the rewarded restart and the skip button. Without one, only
// the centred plain restart is there.
TEST(UIManager, LoseScreenWithAndWithoutAVideo) {
  for (AdsMode ads : {AdsMode::Ready, AdsMode::None}) {
    const bool v = ads == AdsMode::Ready;
    SCOPED_TRACE(v ? "video ready" : "no video");
    ServicesConfig cfg;
    cfg.ads = ads;
    GameWorld w(cfg);
    GameController& gc = startWith(w, 3);
    UIManager& ui = *UIManager::instance;
    gc.State = States::play;
    gc.Lose();
    w.seconds(2.05);
    EXPECT_EQ(shown(ui.over_rewardedRestartBtn), v);
    EXPECT_EQ(shown(ui.over_centeredRestartBtn), !v);
    EXPECT_FALSE(shown(ui.over_restartBtn));
    EXPECT_FALSE(shown(ui.over_centeredRewardedRestartBtn));
    EXPECT_EQ(shown(ui.over_skipBtn), v) << "the skip-opponent video";
    // Ends 5.05 s after the loss: 2 s until the screen comes up and 3 s until the plain restart
    // joins it. Without a video that button must still be hidden then.
    w.seconds(3);
    EXPECT_EQ(shown(ui.over_restartBtn), v) << "the plain restart joins 3 s later";
  }
}

TEST(UIManager, FightRestartButtonAfterFifteenSecondsOfFight) {
  for (bool endsFirst : {false, true}) {
    SCOPED_TRACE(endsFirst ? "fight ended first" : "fight still running");
    GameWorld w;
    GameController& gc = startWith(w, 3);
    UIManager& ui = *UIManager::instance;
    ui.OnStartFight();
    gc.State = States::play;
    // The checks fall at 14.9 s and 15.1 s of the fight. In the second case the loss at 10 s must
    // keep the button from appearing.
    w.seconds(10);
    if (endsFirst) gc.Lose();
    w.seconds(4.9);
    EXPECT_FALSE(shown(ui.play_restartBtn));
    w.seconds(0.2);
    EXPECT_EQ(shown(ui.play_restartBtn), !endsFirst);
  }
}

// The banner depends on the fight about to start, which is one more than the saved wins: 9 wins
// lead to fight 10 and show it, while 8 and 10 wins lead to fights 9 and 11 and do not.
TEST(UIManager, BossBannersBeforeEveryTenthFight) {
  for (int wins : {8, 9, 10, 19, 29}) {
    SCOPED_TRACE(wins);
    GameWorld w;
    startWith(w, wins);
    const bool boss = (wins + 1) % 10 == 0;
    EXPECT_EQ(shown(UIManager::instance->draw_bossBanner), boss);
    EXPECT_EQ(shown(UIManager::instance->play_bossBanner), boss);
  }
}

TEST(UIManager, WinCoinsRollOnlyForGainsAboveTen) {
  GameWorld w;
  GameController& gc = startWith(w, 3, 120);
  UIManager& ui = *UIManager::instance;
  // The roll takes up to 4 s, so 4.1 s lets it finish.
  w.seconds(4.1);
  EXPECT_EQ(ui.win_moneyCaption->text(), "120") << "the load rolled from 0, screen hidden";
  EXPECT_EQ(ui.draw_moneyCaption->text(), "120");
  gc.Coins(gc.Coins() + 10);
  w.seconds(4.1);
  EXPECT_EQ(ui.win_moneyCaption->text(), "120") << "a gain of 10 does not roll";
  EXPECT_EQ(ui.play_moneyCaption->text(), "130");
  gc.Coins(gc.Coins() + 50);
  w.seconds(2);
  // Halfway through the roll the number must lie strictly between the 130 coins before the gain
  // and the 180 after it. This tells a running roll from one that has not begun or has jumped to
  // its end.
  const int mid = std::stoi(ui.win_moneyCaption->text());
  EXPECT_GT(mid, 130);
  EXPECT_LT(mid, 180);
  w.seconds(2.1);
  EXPECT_EQ(ui.win_moneyCaption->text(), "180");
}

TEST(UIManager, TripleCoinBurstFliesOutAndIsGone) {
  GameWorld w;
  winScreen(w);
  UIManager& ui = *UIManager::instance;
  ASSERT_TRUE(w.click("win_tripleCoinBtn"));
  // Steps frame by frame to catch the burst near its start, since a fixed wait could miss the
  // early positions that the later ones are compared with. The limit of 600 frames keeps a burst
  // that never shows from hanging the test.
  for (int f = 0; f < 600 && !shown(ui.win_tripleCoinParticles); ++f)
    w.frames(1);
  ASSERT_TRUE(shown(ui.win_tripleCoinParticles));
  const RectTransform& centre = *ui.win_tripleCoinParticles->getComponent<RectTransform>();
  // How far out the coins are and how big the largest is, in screen pixels.
  auto spread = [&] {
    float reach = 0, size = 0;
    for (const RectTransform* c :
         ui.win_tripleCoinParticles->getComponentsInChildren<RectTransform>()) {
      // The child query also returns the parent's own rectangle. Its size would count as a coin's
      // and keep the final size check from passing.
      if (c == &centre) continue;
      reach =
          std::max(reach, glm::distance(c->screenRect().center(), centre.screenRect().center()));
      size = std::max(size, c->screenRect().width);
    }
    return std::pair{reach, size};
  };
  // Gives the burst two frames of movement before the first measurement.
  w.frames(2);
  const auto [reachAtStart, sizeAtStart] = spread();
  EXPECT_GT(sizeAtStart, 10) << "the coins show";
  w.seconds(1.2);
  const auto [reachAtEnd, sizeAtEnd] = spread();
  EXPECT_GT(reachAtEnd, reachAtStart * 2) << "the coins fly out";
  EXPECT_LT(sizeAtEnd, 1) << "and are gone, leaving the reward text clear";
}

TEST(UIManager, ScoreLabelWaitsUntilAScoreIsWritten) {
  GameWorld w;
  GameController& gc = startWith(w, 3);
  UIManager& ui = *UIManager::instance;
  ui.OnStartFight();
  w.frames(1);
  // Uses activeInHierarchy, so the Gameplay layer above the label has to be on as well. That is
  // why OnStartFight comes first, and why a hidden label here cannot be blamed on its layer.
  EXPECT_FALSE(ui.scoreText->gameObject().activeInHierarchy()) << "nothing wrote a score";
  gc.Score(7);
  EXPECT_TRUE(ui.scoreText->gameObject().activeInHierarchy());
  EXPECT_EQ(ui.scoreText->text(), "7");
}

// The icon is the wins rounded down to ten, at most 310: 37 gives 30 and 315 gives 310. The
// expected colour indexes fit wins / 40 rounded down, so 37 gives 0, 40 gives 1 and 309 gives 7.
TEST(UIManager, RankWidgetAndOpponentWidget) {
  struct Case {
    int wins;
    int icon;
    size_t colour;
  } cases[] = {{0, 0, 0}, {37, 30, 0}, {40, 40, 1}, {309, 300, 7}, {315, 310, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wins);
    GameWorld w;
    GameController& gc = startWith(w, c.wins);
    UIManager& ui = *UIManager::instance;
    // Checks all 32 icons, so a wrong one left on fails as surely as the right one left off.
    for (int r = 0; r <= 310; r += 10)
      EXPECT_EQ(ui.GameplayLayer->find("PlayerNickWidget/Rank/" + std::to_string(r))->activeSelf(),
                r == c.icon);
    EXPECT_EQ(ui.play_rankText->text(), std::to_string(c.wins));
    EXPECT_EQ(ui.play_rankText->color(), gc.rankColors[c.colour]);
    // Switched on beforehand to prove that SetEnemyWidget turns the flags off. It is the flag
    // whose index is passed in, and even that one must end up hidden.
    ui.play_enemyFlags[2]->setActive(true);
    ui.SetEnemyWidget("Rusty Joe", 2);
    EXPECT_EQ(ui.play_enemyNick->text(), "Rusty Joe");
    for (const auto& f : ui.play_enemyFlags)
      EXPECT_FALSE(f->activeSelf());
  }
}

TEST(UIManager, SoundSwitchStoresTheSetting) {
  GameWorld w;
  w.startGame();
  UIManager& ui = *UIManager::instance;
  ui.ShowSettings();
  EXPECT_TRUE(ui.btnSwitchSound->isOn());
  ASSERT_TRUE(w.click("btnSwitchSound"));
  EXPECT_FALSE(ui.btnSwitchSound->isOn());
  // The default of -1 tells a setting that was never stored from a stored 0.
  EXPECT_EQ(w->store().getInt("MARLINEX_sound", -1), 0);
  ASSERT_TRUE(w.click("btnSwitchSound"));
  EXPECT_EQ(w->store().getInt("MARLINEX_sound", -1), 1);
  ASSERT_TRUE(w.click("settings_closeBtn"));
  EXPECT_FALSE(shown(ui.SettingsLayer));
}

// Calls fn(name, member) for every screen object the manager holds.
template <class Fn>
void forEachScreenObject(Fn&& fn) {
  // Each members() yields a tuple of descriptors with a name and a member pointer. std::apply
  // unpacks it and the comma fold calls fn for each, left to right. The pointers have different
  // types, so fn must be generic.
  auto group = [&](auto members) {
    std::apply([&](auto... m) { (fn(m.name, m.member), ...); }, members);
  };
  group(DrawScreenObjects::members());
  group(FightScreenObjects::members());
  group(WelcomeScreenObjects::members());
  group(WinScreenObjects::members());
  group(LoseScreenObjects::members());
  group(SettingsScreenObjects::members());
  group(OfflineScreenObjects::members());
  group(ExitScreenObjects::members());
}

// Brings every kind of member to a list of plain objects. A component reference becomes the object
// it sits on, and a null one stays in the list as nullptr, so the callers' null checks catch it.
template <class T>
std::vector<const GameObject*> objectsOf(const Ref<T>& ref) {
  if constexpr (std::is_same_v<T, GameObject>)
    return {ref.get()};
  else
    return {ref ? &ref->gameObject() : nullptr};
}

// Handles members that are lists, keeping their order and any null entries.
std::vector<const GameObject*> objectsOf(const std::vector<Ref<GameObject>>& refs) {
  std::vector<const GameObject*> out;
  for (const auto& r : refs)
    out.push_back(r.get());
  return out;
}

// What templates and find-by-name reach under a field's name is what the manager holds.
TEST(UIManager, EveryScreenObjectIsTheSceneObjectOfItsName) {
  GameWorld w;
  w.startGame();
  const UIManager& ui = *UIManager::instance;
  forEachScreenObject([&](const std::string& name, auto member) {
    SCOPED_TRACE(name);
    const auto objects = objectsOf(ui.*member);
    // An empty list would otherwise pass, because the loop below would have nothing to check.
    ASSERT_FALSE(objects.empty());
    for (const GameObject* o : objects) {
      ASSERT_NE(o, nullptr);
      EXPECT_TRUE(o->transform().isChildOf(ui.gameObject().transform())) << o->name;
    }
    // A list holds objects of other names (the flags, the cannon offer).
    if constexpr (!requires { (ui.*member).size(); }) {
      EXPECT_EQ(objects[0]->name, name);
    }
  });
}

// A copy of the canvas (as a template copy makes) holds the copy's objects, never the
// original's: every screen object is described, through whichever group holds it.
TEST(UIManager, ACopyOfTheScreensHoldsItsOwnObjects) {
  GameWorld w;
  w.startGame();
  const UIManager& ui = *UIManager::instance;
  // The pointer owns the copied tree, so it must outlive twin, which points into it.
  const std::unique_ptr<GameObject> copy = copyObjectTree(ui.gameObject());
  const UIManager* twin = copy->getComponent<UIManager>();
  ASSERT_NE(twin, nullptr);
  forEachScreenObject([&](const std::string& name, auto member) {
    SCOPED_TRACE(name);
    const auto originals = objectsOf(ui.*member);
    const auto copies = objectsOf(twin->*member);
    // Has to stop the case on a mismatch, since the loop indexes both lists with the size of one.
    ASSERT_EQ(copies.size(), originals.size());
    for (size_t i = 0; i < copies.size(); ++i) {
      ASSERT_NE(copies[i], nullptr);
      // The three checks together say that the entry is another object, lies inside the copied
      // tree, and is the counterpart of the original at the same index.
      EXPECT_NE(copies[i], originals[i]);
      EXPECT_TRUE(copies[i]->transform().isChildOf(copy->transform()));
      EXPECT_EQ(copies[i]->name, originals[i]->name);
    }
  });
}

}  // namespace
}  // namespace ink
