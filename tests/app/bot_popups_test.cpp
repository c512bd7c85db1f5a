#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ads/my_ad.h"
#include "app/bot.h"
#include "app/input_script.h"
#include "economy/offline_earnings_view.h"
#include "game/game_fixture.h"
#include "screens/ui_manager.h"

namespace ink {
namespace {

// One popup a player can meet over the drawing screen: how it comes up, what shows it, and the
// control that leaves it.
struct Popup {
  const char* name;
  std::function<void(test::GameWorld&)> open;
  std::function<GameObject*()> shownBy;
  const char* way;
};

GameObject* offlineView() {
  return OfflineEarningsView::inst->view.get();
}
GameObject* exitLayer() {
  return UIManager::instance->ExitLayer.get();
}
GameObject* settingsLayer() {
  return UIManager::instance->SettingsLayer.get();
}

const Popup kPopups[] = {
    {"offline-earnings popup", [](test::GameWorld&) { offlineView()->setActive(true); },
     offlineView, "btnClaim"},
    {"exit confirmation",
     [](test::GameWorld& w) {
       // The back key, as a player presses it once the screen has settled; an interstitial
       // comes up over the confirmation.
       w.seconds(1.1);
       w->input().pushKey(Key::Escape, true);
       w.frames(1);
       w->input().pushKey(Key::Escape, false);
       w.frames(1);
     },
     exitLayer, "exit_cancelBtn"},
    {"settings panel", [](test::GameWorld&) { UIManager::instance->ShowSettings(); }, settingsLayer,
     "settings_closeBtn"},
    {"interstitial",
     [](test::GameWorld& w) {
       MyAD::OpenPlaque(MyAD::Names::Plaque_LevelWin);
       w.frames(2);
     },
     nullptr, "ad_dismissBtn"},
};

// The descendant of that name, shown or not.
GameObject* named(GameObject& root, std::string_view name) {
  GameObject* found = nullptr;
  root.visit(true, [&](const GameObject& o) {
    if (o.name == name) found = const_cast<GameObject*>(&o);
    return !found;
  });
  return found;
}

// Runs the bot for up to `seconds` of frames, or until `each`, run after every frame, says
// enough. false once the bot stops by itself.
bool runBot(test::GameWorld& w, app::Bot& bot, app::ScriptPlayer& player, double seconds,
            const std::function<bool()>& each) {
  for (int64_t frame = 0; frame < static_cast<int64_t>(seconds * 60); ++frame) {
    if (!bot.step(frame, player)) return false;
    std::string error;
    EXPECT_TRUE(player.feed(frame, w->input(), error)) << error;
    w.frames(1);
    if (!each()) break;
  }
  return true;
}

// Whatever comes up over the drawing screen, the bot leaves it with the control a player would
// press and goes on to the fight.
TEST(Bot, LeavesEveryPopupAndGoesOnToTheFight) {
  for (const Popup& p : kPopups) {
    SCOPED_TRACE(p.name);
    test::GameWorld w;
    GameController& gc = w.startGame();
    p.open(w);
    ASSERT_TRUE(w->input().controlCentre(p.way)) << "the popup is up";
    app::Bot bot(w.engine(), 1, 7, {});
    app::ScriptPlayer player({});
    EXPECT_TRUE(
        runBot(w, bot, player, 20, [&] { return gc.State != GameController::States::play; }));
    EXPECT_FALSE(w->input().controlCentre(p.way)) << "still up";
    if (p.shownBy) {
      EXPECT_FALSE(p.shownBy()->activeInHierarchy());
    }
    EXPECT_EQ(gc.State, GameController::States::play) << "the fight never started";
    EXPECT_EQ(bot.stuck(), "");
  }
}

// A popup the bot cannot leave stops it, naming the popup, rather than holding the run for ever.
TEST(Bot, StopsNamingThePopupItCannotLeave) {
  for (const Popup& p : kPopups) {
    if (!p.shownBy) continue;  // the services' overlay has no way to block its own button
    SCOPED_TRACE(p.name);
    test::GameWorld w;
    w.startGame();
    p.open(w);
    app::Bot bot(w.engine(), 1, 7, {});
    app::ScriptPlayer player({});
    // Its way out lost: shown again whatever is pressed.
    const bool running = runBot(w, bot, player, 70, [&] {
      p.shownBy()->setActive(true);
      if (GameObject* way = named(*p.shownBy(), p.way)) way->setActive(false);
      return true;
    });
    EXPECT_FALSE(running) << "still waiting after 70 s";
    EXPECT_NE(bot.stuck().find(std::string("nothing to press on the ") + p.name), std::string::npos)
        << bot.stuck();
  }
}

// Without records the bot holds none of what it sent, and the player lets go of what it fed.
TEST(Bot, KeepsNoInputItHasSentWithoutRecords) {
  test::GameWorld w;
  w.startGame();
  app::Bot bot(w.engine(), 2, 7, {});
  app::ScriptPlayer player({});
  size_t mostPending = 0;
  const bool running = runBot(w, bot, player, 120, [&] {
    mostPending = std::max(mostPending, player.pending());
    return true;
  });
  EXPECT_FALSE(running) << "the bot played its two fights";
  EXPECT_GT(bot.eventsSent(), 50);
  EXPECT_EQ(bot.eventsKept(), 0u);
  EXPECT_LE(mostPending, 40u) << "only the stroke or swipe queued ahead";
}

}  // namespace
}  // namespace ink
