#include <gtest/gtest.h>

#include "ads/my_ad.h"
#include "game/ab_test_manager.h"
#include "game_fixture.h"

namespace ink {
namespace {

using test::GameWorld;

bool shown(GameWorld& w, const char* name) {
  GameObject* go = w->persistentScene().findObject(name, true);
  return go && go->activeInHierarchy();
}

TEST(ServiceOverlay, AVideoCanBeClosedBeforeItsEnd) {
  GameWorld w;
  w.startGame();
  std::vector<bool> results;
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

TEST(ServiceOverlay, CohortPickedInTheMenuAppliesAtTheNextLoad) {
  GameWorld w;
  GameController& gc = w.startGame();
  gc.ShowCohorts();
  w.frames(1);
  ASSERT_TRUE(shown(w, "cohort_menu"));
  ASSERT_TRUE(w.click("cohort_pokeyWeapons"));
  EXPECT_FALSE(ABTestManager::instance->pokeyWeapons) << "not before the next load";
  w.controller().Restart();
  w.frames(2);
  EXPECT_TRUE(ABTestManager::instance->pokeyWeapons);
  EXPECT_FALSE(shown(w, "cohort_menu"));
}

}  // namespace
}  // namespace ink
