/*
 * Turns the stages of a rewarded video into statistics events labelled by placement. The public
 * calls go through send, which drops the event when no game is bound or no publisher is found.
 */
#include "ads/game_tj.h"

#include <map>

#include "engine/core/engine.h"
#include "game/game_app.h"
#include "game/game_services.h"
#include "services/publisher_service.h"

namespace ink {
namespace {

const std::map<std::string, std::string, std::less<>>& videoAdEvents() {
  static const std::map<std::string, std::string, std::less<>> table = {
      {"dj_mfzs", "qorn_AD_dj"},
      {"box_mfzs", "qorn_AD_box"},
      {"buff_mfzs", "qorn_AD_buff"},
      {"gold_mfzs", "qorn_AD_gold"},
      {"level_win_mfzs", "qorn_AD_level_win"},
      {"level_fail_mfzs", "qorn_AD_level_fail"},
      {"double_mfzs", "qorn_AD_double"},
      {"gift_mfzs", "qorn_AD_gift"},
      {"home_mfzs", "qorn_AD_home"},
  };
  return table;
}

void send(std::string_view eventId, std::string_view adName) {
  // Must come first: the engine is asked for only once a game is bound.
  if (!GameApp::isBound()) return;
  if (PublisherService* p = publisherOf(GameApp::engine()))
    p->statsEvent(eventId, GameTJ::videoAdEventId(adName));
}

}  // namespace

std::string GameTJ::videoAdEventId(std::string_view adName) {
  const auto& table = videoAdEvents();
  // The table's std::less<> lets find compare a string_view without building a string.
  auto it = table.find(adName);
  return it == table.end() ? std::string() : it->second;
}

void GameTJ::VideoAD_Show(std::string_view adName) {
  send("onVideoShow", adName);
}

void GameTJ::VideoAD_Play(std::string_view adName) {
  send("onVideoPlay", adName);
}

void GameTJ::VideoAD_Success(std::string_view adName) {
  // A watched video sends both events, an unwatched one only the second.
  send("onVideoCompleted", adName);
  send("onVideoFinish", adName);
}

void GameTJ::VideoAD_Fail(std::string_view adName) {
  send("onVideoFinish", adName);
}

}  // namespace ink
