/*
 * Runs the whole game against a simulated publisher to check two advertising features: message
 * slots that follow their screens, and a promo widget that caches its media between runs. Both are
 * judged by the publisher's recorded requests as well as by the state of the game. Downloads go on
 * in real time while the game advances by frames, so the promo test has to settle after each start
 * before it reads the widget or the cache.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ads/push_item.h"
#include "engine/core/scene.h"
#include "engine/net/web_requests.h"
#include "game_fixture.h"
#include "screens/ui_manager.h"
#include "services/promo_server.h"
#include "services/service_hub.h"

namespace ink {
namespace {

using test::GameWorld;

int count(const std::vector<std::string>& lines, const std::string& part) {
  int n = 0;
  for (const auto& l : lines)
    n += l.find(part) != std::string::npos;
  return n;
}

// Frames until the downloads are over (they run on real time).
void settle(GameWorld& w) {
  // The loop gives up after 2000 frames, each with a sleep of a millisecond, so a hung download
  // ends in a failed check rather than a test that never returns. The three frames afterwards let
  // the game act on the finished downloads.
  for (int i = 0; i < 2000 && w->system<WebRequests>().runningCount() > 0; ++i) {
    w.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  w.frames(3);
}

TEST(MessageAdSlots, OpenAndCloseWithTheirScreens) {
  GameWorld w;
  w.startGame();
  // The reference follows the publisher's live list, so the later checks see slots open and close
  // without fetching it again.
  const auto& ads = w->system<ServiceHub>().simulatedPublisher().positionedAds();
  EXPECT_TRUE(ads.empty()) << "no slot is open on the drawing screen";
  UIManager::instance->ShowSettings();
  w.frames(1);
  ASSERT_EQ(ads.size(), 1u);
  EXPECT_EQ(ads[0].placement, "load_msg");
  EXPECT_EQ(ads[0].winWidth, 1080);
  UIManager::instance->HideSettings();
  w.frames(1);
  EXPECT_TRUE(ads.empty());
  EXPECT_EQ(count(w.records("publisher.jsonl"), R"("request":"closeAd","placement":"load_msg")"),
            1);
}

int filesIn(const std::filesystem::path& folder) {
  int n = 0;
  // With an error code a missing folder counts as 0 files instead of throwing, which matters
  // because the item may have filled only one of its two cache folders.
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    ++n;
  return n;
}

TEST(PromoWidget, FillsTheCacheOnTheFirstRunAndReadsItOnTheSecond) {
  test::TempDir shared;
  std::string media;
  // The cache is keyed by address, port included: the second run finds the promo port taken
  // (by another game, say) and must still name its items as the first did.
  ServicesConfig services;
  std::unique_ptr<PromoServer> otherGame;
  {
    GameWorld w({}, &shared);
    w.startGame();
    settle(w);
    PushItem* item = w->activeScene().findObjectOfType<PushItem>(true);
    ASSERT_TRUE(item);
    ASSERT_EQ(item->dataIndex, 0);
    media = item->xyxItem.iconUrl;
    EXPECT_TRUE(std::filesystem::exists(item->cacheFileFor(media, item->isVideo)));
    EXPECT_EQ(count(w.records("publisher.jsonl"), R"("request":"promoServe")"), 1);
    // The port is whatever follows the last colon of the base address.
    const std::string base = w->system<ServiceHub>().simulatedPublisher().promoBaseUrl();
    services.promoPort = std::stoi(base.substr(base.rfind(':') + 1));
  }
  // The port must be taken before the second world starts. As otherGame is declared ahead of that
  // world, it is also destroyed after it and holds the port for the whole run.
  otherGame = std::make_unique<PromoServer>(shared.path(), services.promoPort);
  GameWorld w(services, &shared);
  w.startGame();
  settle(w);
  PushItem* item = w->activeScene().findObjectOfType<PushItem>(true);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->xyxItem.iconUrl, media);
  EXPECT_EQ(count(w.records("publisher.jsonl"), R"("request":"promoServe")"), 0);
  EXPECT_EQ(count(w.records("publisher.jsonl"), R"("request":"promoExposure")"), 1);
  // One file over both folders means the second run reused the first's download instead of storing
  // it again under another name.
  EXPECT_EQ(filesIn(item->videoCachePath()) + filesIn(item->imageCachePath()), 1);
}

}  // namespace
}  // namespace ink
