/*
 * Derives both test switches from the channel name, case-sensitively; "testad" contains "test", so
 * it sets both.
 */
#include "game/game_test.h"

namespace ink {

bool GameTest::isEnabled = true;
bool GameTest::isTestAd = false;

void GameTest::ApplyChannel(std::string_view channel) {
  if (channel.empty()) return;
  isEnabled = channel.find("test") != std::string_view::npos;
  isTestAd = channel.find("testad") != std::string_view::npos;
}

}  // namespace ink
