/*
 * Checks the cannon a player earns by watching a video: when it is granted, where it sits, and
 * that it stays with the cart through a redraw and into the fight. The tests call AddCannonRV
 * directly and let four seconds pass for the video to finish, then inspect the cart and the
 * analytics records. Drawing a stroke comes before the fight or restart button is clicked.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "fight/cannon_launcher_script.h"
#include "levels/level_manager.h"
#include "screens/ui_manager.h"
#include "vehicle/cart.h"
#include "vehicle_fixture.h"

namespace ink {
namespace {

long linesWith(const std::vector<std::string>& lines, const std::string& text) {
  return std::count_if(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}
bool anyLineHas(const std::vector<std::string>& lines, const std::string& text) {
  return linesWith(lines, text) > 0;
}

TEST(RewardedCannon, MountsAboveTheSeatOnlyForAWatchedVideo) {
  // Ready stands for a video watched to its end and Closed for one broken off. In the second case
  // nothing may change: the cannon stays hidden, the offer stays up, the list of pieces keeps its
  // length and no addCannon event is recorded.
  for (AdsMode mode : {AdsMode::Ready, AdsMode::Closed}) {
    const bool watched = mode == AdsMode::Ready;
    SCOPED_TRACE(watched ? "watched" : "closed early");
    ServicesConfig services;
    services.ads = mode;
    test::GameWorld w(services);
    GameController& gc = w.startGame();
    LevelManager& lm = *gc.levelManager;
    Cart& player = *lm.player;
    GameObject& cannon = *lm.RVCannon;
    GameObject& offer = *UIManager::instance->draw_RVButtons[0];
    offer.setActive(true);
    // The count is taken before the request, so the check below measures the one piece the cannon
    // adds and does not depend on how many the cart starts with.
    const size_t pieces = player.pieces.size();
    lm.AddCannonRV();
    w.seconds(4);
    EXPECT_EQ(cannon.activeSelf(), watched);
    EXPECT_EQ(offer.activeSelf(), !watched);
    EXPECT_EQ(player.pieces.size(), pieces + (watched ? 1 : 0));
    EXPECT_EQ(anyLineHas(w.records("analytics.jsonl"), "addCannon"), watched);
    if (!watched) continue;
    EXPECT_EQ(cannon.transform().parent(), &player.transform());
    const Vec3 seat = player.seat->body->transform().position();
    // The mount point is two units straight above the seat's body, in world space; a seat at (3,
    // 1, 0) puts the cannon at (3, 3, 0).
    EXPECT_NEAR(glm::distance(cannon.transform().position(), seat + Vec3(0, 2, 0)), 0, 1e-4f);
    Piece& piece = *cannon.getComponent<Piece>();
    EXPECT_TRUE(test::VehicleWorld::joined(piece, *player.seat));

    // In the fight it goes loose with the cart and shoots.
    const float seatX = player.seat->transform().position().x;
    w.drawStroke(seatX - 1.8f, seatX + 1.8f, 1.1f);
    ASSERT_TRUE(w.click("draw_fightBtn"));
    w.seconds(1.7);
    const CannonLauncherScript& launcher = *cannon.getComponent<CannonLauncherScript>();
    // A shot hangs under the shooting point as a child, so one child after 1.7 seconds means one
    // shot so far.
    EXPECT_EQ(launcher.shootingPoint->transform().childCount(), 1);
    EXPECT_FALSE(piece.rb->isKinematic());
  }
}

// The redraw clears what was drawn, not the cannon a video put on the cart; the offer, when it
// comes back, mounts it again.
TEST(RewardedCannon, SurvivesARedraw) {
  test::GameWorld w;
  GameController& gc = w.startGame();
  LevelManager& lm = *gc.levelManager;
  Cart& player = *lm.player;
  Ref<GameObject> cannon(lm.RVCannon.get());
  Piece& piece = *cannon->getComponent<Piece>();
  // Counts entries rather than asking whether the piece is present, because the same cannon can
  // stand in the list more than once.
  const auto listed = [&] {
    return std::count_if(player.pieces.begin(), player.pieces.end(),
                         [&](const Ref<Piece>& p) { return p.get() == &piece; });
  };
  lm.AddCannonRV();
  w.seconds(4);
  ASSERT_TRUE(cannon->activeSelf());
  const float seatX = player.seat->transform().position().x;
  w.drawStroke(seatX - 1.8f, seatX + 1.8f, 1.1f);
  ASSERT_TRUE(w.click("draw_restartBtn"));
  w.seconds(0.5);
  ASSERT_TRUE(cannon) << "the redraw leaves the cannon";
  EXPECT_TRUE(cannon->activeSelf());
  EXPECT_EQ(cannon->transform().parent(), &player.transform());
  EXPECT_EQ(listed(), 1);
  EXPECT_TRUE(test::VehicleWorld::joined(piece, *player.seat));

  // Using the offer again mounts the cannon that is already there: the event is recorded a second
  // time and the same piece gets a second entry. Code that walks the cart's pieces therefore has
  // to cope with duplicates.
  lm.AddCannonRV();
  w.seconds(4);
  EXPECT_EQ(linesWith(w.records("analytics.jsonl"), "addCannon"), 2);
  EXPECT_EQ(listed(), 2) << "mounted again, as a second use does";
  w.drawStroke(seatX - 1.8f, seatX + 1.8f, 1.1f);
  ASSERT_TRUE(w.click("draw_fightBtn"));
  w.seconds(1.7);
  // Even when listed twice, the cannon is released for the fight and still shoots.
  EXPECT_FALSE(piece.rb->isKinematic());
  EXPECT_GE(cannon->getComponent<CannonLauncherScript>()->shootingPoint->transform().childCount(),
            1);
}

}  // namespace
}  // namespace ink
