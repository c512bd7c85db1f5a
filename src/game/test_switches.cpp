#include "game/test_switches.h"

namespace ink {

// Off until a test channel turns it on: a build that learns no channel is a player's build.
bool GameTest::isEnabled = false;
bool GameTest::isTestAd = false;

void GameTest::ApplyChannel(std::string_view channel) {
  if (channel.empty()) return;
  isEnabled = channel.find("test") != std::string_view::npos;
  isTestAd = channel.find("testad") != std::string_view::npos;
}

}  // namespace ink
