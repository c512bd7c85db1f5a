#include <gtest/gtest.h>

#include "app/bot.h"
#include "app/input_script.h"
#include "game/game_fixture.h"
#include "screens/ui_manager.h"

namespace ink {
namespace {

// A lose screen whose way on is gone: the bot must stop and say so rather than wait for ever.
TEST(Bot, StopsNamingTheScreenWhenNothingCanBePressed) {
  test::GameWorld w;
  GameController& gc = w.startGame();
  app::Bot bot(w.engine(), 2, 7, {});
  app::ScriptPlayer player({});
  gc.State = GameController::States::play;
  gc.Lose();
  UIManager::instance->GameoverLayer->setActive(false);
  UIManager::instance->DisallowFight();
  int64_t frame = 0;
  bool running = true;
  while (running && frame < 60 * 70) {
    running = bot.step(frame, player);
    std::string error;
    ASSERT_TRUE(player.feed(frame, w->input(), error)) << error;
    // Whatever the lose screen's timers show, the way on stays gone.
    UIManager::instance->GameoverLayer->setActive(false);
    w.frames(1);
    ++frame;
  }
  EXPECT_FALSE(running) << "still waiting after 70 s";
  EXPECT_NE(bot.stuck().find("nothing to press on the lose screen"), std::string::npos)
      << bot.stuck();
}

}  // namespace
}  // namespace ink
