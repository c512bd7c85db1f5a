#include <gtest/gtest.h>

#include <algorithm>

#include "fight/cannon_launcher_script.h"
#include "levels/level_manager.h"
#include "ui/ui_manager.h"
#include "vehicle/cart.h"
#include "vehicle_fixture.h"

namespace ink {
namespace {

bool anyLineHas(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

TEST(RewardedCannon, MountsAboveTheSeatOnlyForAWatchedVideo) {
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
    EXPECT_NEAR(glm::distance(cannon.transform().position(), seat + Vec3(0, 2, 0)), 0, 1e-4f);
    Piece& piece = *cannon.getComponent<Piece>();
    EXPECT_TRUE(test::VehicleWorld::joined(piece, *player.seat));

    // In the fight it goes loose with the cart and shoots.
    const float seatX = player.seat->transform().position().x;
    w.drawStroke(seatX - 1.8f, seatX + 1.8f, 1.1f);
    ASSERT_TRUE(w.click("draw_fightBtn"));
    w.seconds(1.7);
    const CannonLauncherScript& launcher = *cannon.getComponent<CannonLauncherScript>();
    EXPECT_EQ(launcher.shootingPoint->transform().childCount(), 1);
    EXPECT_FALSE(piece.rb->isKinematic());
  }
}

}  // namespace
}  // namespace ink
