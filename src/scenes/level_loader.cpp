/*
 * Starts the game from the loader scene: start() turns the publisher's channel into test switches,
 * then begins an asynchronous load whose handle update() polls to log progress. The switches are
 * applied before the load is requested, so they are in place when the game scene is built.
 */
#include "scenes/level_loader.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/fields.h"
#include "game/game_services.h"
#include "game/log_text.h"
#include "game/test_switches.h"
#include "services/publisher_service.h"

namespace ink {
namespace {
std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}
}  // namespace

void LevelLoader::start() {
  // Without a publisher the channel is the empty string, and ApplyChannel still runs with it.
  PublisherService* publisher = publisherOf(engine());
  const std::string channel = publisher ? publisher->channelName() : "";
  engine().log().info("GetChannel = " + channel);
  GameTest::ApplyChannel(channel);
  engine().log().info(std::string("isTestEnabled = ") + boolText(GameTest::isEnabled));
  engine().log().info(std::string("isTestAd = ") + boolText(GameTest::isTestAd));
  LoadLevel(kGameSceneIndex);
}

void LevelLoader::LoadLevel(int sceneIndex) {
  // Progress is logged from the next update on, once per frame.
  loading_ = engine().loadSceneAsync(sceneIndex);
}

void LevelLoader::update() {
  logProgress();
}

void LevelLoader::logProgress() {
  if (!loading_ || loading_->isDone()) return;
  // Progress is rescaled so that 0.9 counts as full: 0.45 logs as 0.5, and anything from 0.9 up is
  // clamped to 1.
  engine().log().info(number(std::clamp(loading_->progress() / 0.9f, 0.0f, 1.0f)));
}

void LevelLoader::describe(Fields<LevelLoader>& f) {
  f("slider", &LevelLoader::slider);
}

template class ComponentT<LevelLoader>;

}  // namespace ink
