/*
 * Drives the ads and the cohort menu laid over a running game, and checks what is on screen, what
 * the pointer hits and what reaches the callbacks and records. Each test builds its own GameWorld,
 * starts the game, opens overlays through MyAD, the ServiceHub's publisher or the controller, and
 * steps frames before looking. Overlay objects are looked up by name in the persistent scene, not
 * in the game's active scene. Clicks go through the world by control name.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/my_ad.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "game/ab_test_manager.h"
#include "game_fixture.h"
#include "services/service_hub.h"

namespace ink {
namespace {

using test::GameWorld;

ServiceHub& hub(GameWorld& w) {
  return w->system<ServiceHub>();
}

// A name that is not found and an object that is inactive, itself or through a parent, both read
// as not shown.
bool shown(GameWorld& w, const char* name) {
  GameObject* go = w->persistentScene().findObject(name, true);
  return go && go->activeInHierarchy();
}

TEST(ServiceOverlay, AVideoCanBeClosedBeforeItsEnd) {
  GameWorld w;
  w.startGame();
  std::vector<bool> results;
  // Results are collected in a list, so the comparison below fails if the callback never runs or
  // runs twice, as well as on a wrong value.
  MyAD::OpenVideo(MyAD::Names::Video_LevelWin, [&](bool r) { results.push_back(r); });
  w->input().pushPointerMove({540, 1500});
  w.frames(1);
  EXPECT_TRUE(shown(w, "ad_video"));
  EXPECT_TRUE(w->input().isPointerOverUi()) << "the video covers the game";
  ASSERT_TRUE(w.click("ad_closeBtn"));
  w.frames(1);
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(shown(w, "ad_video"));
}

TEST(ServiceOverlay, InterstitialAndBannerShowUntilClosed) {
  GameWorld w;
  w.startGame();
  MyAD::OpenPlaque(MyAD::Names::Plaque_LevelWin);
  MyAD::OpenBanner();
  w.frames(1);
  EXPECT_TRUE(shown(w, "ad_interstitial"));
  EXPECT_TRUE(shown(w, "ad_banner"));
  ASSERT_TRUE(w.click("ad_dismissBtn"));
  EXPECT_FALSE(shown(w, "ad_interstitial"));
  MyAD::CloseBanner();
  w.frames(1);
  EXPECT_FALSE(shown(w, "ad_banner"));
}

// Every text the overlay shows under an object.
std::string textsUnder(GameWorld& w, const char* name) {
  // Each text is closed with a bar, so a search can pin where it ends: "Ink Golf" adds "Ink
  // Golf|".
  std::string out;
  if (GameObject* go = w->persistentScene().findObject(name, true))
    for (const Text* t : go->getComponentsInChildren<Text>())
      out += t->text() + "|";
  return out;
}

TEST(ServiceOverlay, AdsShowACreativeAndKeepThePlacementInTheRecordsOnly) {
  GameWorld w;
  w.startGame();
  MyAD::OpenPlaque(MyAD::Names::Plaque_LevelWin);
  hub(w).simulatedPublisher().openPositionedAd("load_msg", 1000, 220, 40, 1525, 1080, 1920);
  w.frames(1);
  ASSERT_TRUE(shown(w, "ad_interstitial"));
  ASSERT_TRUE(shown(w, "ad_native0"));
  for (const char* ad : {"ad_interstitial", "ad_native0"}) {
    SCOPED_TRACE(ad);
    const std::string texts = textsUnder(w, ad);
    for (const char* internal : {"level_win", "load_msg", "插屏广告", "原生广告"})
      EXPECT_EQ(texts.find(internal), std::string::npos) << texts;
    // The bar makes the mark end its text. The longer internal labels end the same way, so this
    // proves a plain mark only because the loop above has ruled them out.
    EXPECT_NE(texts.find("广告|"), std::string::npos) << "marked as an ad: " << texts;
    // The picture is either directly under the ad or inside its card.
    GameObject* picture = w->persistentScene().findObject(ad, true)->find("ad_picture");
    if (!picture) picture = w->persistentScene().findObject(ad, true)->find("ad_card/ad_picture");
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->getComponent<UiImage>()->sprite()) << "a picture of the creative";
  }
  EXPECT_NE(textsUnder(w, "ad_native0").find("Ink Golf"), std::string::npos)
      << "the title of the advertised game";
  // The interstitial lies above native ads, so it goes first to uncover the close button.
  ASSERT_TRUE(w.click("ad_dismissBtn"));
  ASSERT_TRUE(w.click("ad_nativeCloseBtn"));
  EXPECT_FALSE(shown(w, "ad_native0")) << "the player closed it";
  const auto records = w.records("publisher.jsonl");
  EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const std::string& r) {
    return r.find("\"adDismissed\",\"placement\":\"load_msg\"") != std::string::npos;
  }));
}

TEST(ServiceOverlay, NativeAdsLieUnderTheFullScreenAds) {
  GameWorld w;
  w.startGame();
  // This ad is never closed, so it lies beneath both the interstitial and the video when the point
  // is tested.
  hub(w).simulatedPublisher().openPositionedAd("load_msg", 1080, 1920, 0, 0, 1080, 1920);
  MyAD::OpenPlaque(MyAD::Names::Plaque_LevelWin);
  w.frames(1);
  const Vec2 centre{540, 300};
  EXPECT_EQ(w->system<UiSystem>().raycast(centre)->gameObject().name, "ad_interstitial");
  ASSERT_TRUE(w.click("ad_dismissBtn"));
  MyAD::OpenVideo(MyAD::Names::Video_LevelWin, [](bool) {});
  w.frames(1);
  EXPECT_EQ(w->system<UiSystem>().raycast(centre)->gameObject().name, "ad_video");
}

TEST(ServiceOverlay, CohortPickedInTheMenuAppliesAtTheNextLoad) {
  GameWorld w;
  GameController& gc = w.startGame();
  gc.ShowCohorts();
  w.frames(1);
  ASSERT_TRUE(shown(w, "cohort_menu"));
  ASSERT_TRUE(w.click("cohort_pokeyWeapons"));
  EXPECT_FALSE(ABTestManager::instance->pokeyWeapons) << "not before the next load";
  w.controller().Restart();
  // The restart's scene load needs frames to run before the new cohort can be read.
  w.frames(2);
  EXPECT_TRUE(ABTestManager::instance->pokeyWeapons);
  EXPECT_FALSE(shown(w, "cohort_menu"));
}

}  // namespace
}  // namespace ink
