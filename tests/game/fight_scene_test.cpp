#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "game_fixture.h"
#include "levels/level_manager.h"
#include "screens/ui_manager.h"
#include "vehicle/cart.h"

namespace ink {
namespace {

using States = GameController::States;

// A swipe as a player makes it: press low on the screen, drag over ten frames, hold, let go.
void swipe(test::GameWorld& w, float dx, int holdFrames) {
  w.pressAndDrag({dx > 0 ? 300.0f : 780.0f, 1500}, dx);
  w.frames(holdFrames);
  w->input().pushPointerUp();
  w.frames(1);
}

/// Draws a body under the seat, presses the fight button and swipes the same way until the
/// fight ends or a minute of game time has passed.
States fight(test::GameWorld& w, float dx) {
  GameController& gc = w.startGame();
  const float seatX = gc.levelManager->player->seat->transform().position().x;
  w.drawStroke(seatX - 1.8f, seatX + 1.8f, 1.1f);
  EXPECT_TRUE(w.click("draw_fightBtn"));
  for (int i = 0; i < 60 && gc.State == States::play; ++i)
    swipe(w, dx, 48);
  return gc.State;
}

// Charging at the opponent of the first fight wins it, by a lanced rider, a rider down or a
// push off the arena, booked once; the win screen then leads to the next fight with the win
// counted.
TEST(ScriptedFight, ChargingWinsAndTheNextFightFollows) {
  test::GameWorld w;
  LogCapture log(w->log());
  ASSERT_EQ(fight(w, 300), States::win);
  EXPECT_LE(log.count("headshot WIN!") + log.count("WIN!"), 1);
  EXPECT_EQ(w.controller().loadedData.gamesWin, 1);
  w.seconds(1.2);
  EXPECT_TRUE(UIManager::instance->WinLayer->activeSelf());
  // The triple-coins offer may hide Next behind "no thanks".
  ASSERT_TRUE(w.click("win_NextButton") || w.click("win_noThanksBtn"));
  w.frames(2);
  GameController& next = w.controller();
  EXPECT_EQ(next.State, States::draw);
  EXPECT_EQ(next.loadedData.gamesWin, 1) << "the win was saved";
}

// Driving away from the opponent runs the cart off the left end of the arena: a loss.
TEST(ScriptedFight, RetreatingOffTheArenaLoses) {
  test::GameWorld w;
  ASSERT_EQ(fight(w, -300), States::gameover);
  GameController& gc = w.controller();
  EXPECT_EQ(gc.loadedData.gamesWin, 0);
  EXPECT_EQ(gc.loadedData.gamesPlayed, 1);
  EXPECT_LT(gc.levelManager->player->seat->transform().position().y, -5) << "it fell";
  w.seconds(2.2);
  EXPECT_TRUE(UIManager::instance->GameoverLayer->activeSelf());
}

}  // namespace
}  // namespace ink
