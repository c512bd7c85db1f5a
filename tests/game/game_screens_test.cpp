#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "screens/ui_manager.h"

namespace ink {
namespace {

using test::GameWorld;

// Each layer lies over those before it: the popups over the screens, the exit confirmation over
// everything.
TEST(GameScreens, LayersStackFromTheDrawingScreenToTheExitConfirmation) {
  GameWorld w;
  w.startGame();
  const Transform& canvas = UIManager::instance->transform();
  std::vector<std::string> layers;
  for (int i = 0; i < canvas.childCount(); ++i)
    layers.push_back(canvas.child(i).gameObject().name);
  const std::vector<std::string> expected = {"DrawLayer",        "GameplayLayer", "WelcomeLayer",
                                             "WinLayer",         "GameoverLayer", "SettingsLayer",
                                             "OfflineEarnLayer", "ExitLayer"};
  EXPECT_EQ(layers, expected);
}

// The message-ad slots of the win, lose, settings and exit layers open when their layer shows,
// never while the screens are built and put away.
TEST(GameScreens, NoMessageAdOpensBeforeItsLayerShows) {
  GameWorld w;
  w.startGame();
  w.seconds(1);
  auto messageAdRequests = [&] {
    int n = 0;
    for (const std::string& line : w.records("publisher.jsonl"))
      n += nlohmann::json::parse(line).value("placement", "") == "load_msg";
    return n;
  };
  EXPECT_EQ(messageAdRequests(), 0);
  UIManager::instance->ShowSettings();
  w.frames(1);
  EXPECT_EQ(messageAdRequests(), 1) << "the settings panel's slot, once it shows";
}

}  // namespace
}  // namespace ink
