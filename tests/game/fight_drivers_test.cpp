/*
 * Feeds pointer and key input into a fresh fight rig and reads back each cart's direction,
 * strength and wheel velocity. A swipe gives the player a direction and a strength, which push the
 * wheels as frames run. The opponent answers the player's direction after a delay; two tests write
 * its direction by hand instead, to look at the wheels and the turning points alone.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/base/log.h"
#include "engine/timing/tweens.h"
#include "fight_fixture.h"

namespace ink {
namespace {

// The expected strengths fit swipe length over 100 capped at 1, and double that with high speed
// on: 50 pixels give 0.5 or 1, and 250 stop at 1 or 2.
TEST(PlayerDriving, SwipeStrengthGrowsFromTheReversalPointUpToTheCap) {
  struct Case {
    bool highSpeed;
    float swipe, speed;
  };
  for (const Case c : {Case{false, 50, 0.5f}, Case{false, 250, 1}, Case{true, 50, 1},
                       Case{true, 100, 2}, Case{true, 250, 2}}) {
    SCOPED_TRACE(testing::Message() << "highSpeed " << c.highSpeed << ", swipe " << c.swipe);
    test::FightRig rig(c.highSpeed);
    ASSERT_EQ(ABTestManager::instance && ABTestManager::instance->highSpeed, c.highSpeed);
    rig.swipe(300, c.swipe);
    EXPECT_EQ(rig.pc().goDir, 1);
    EXPECT_FLOAT_EQ(rig.pc().speed, c.speed);
  }
}

TEST(PlayerDriving, OnePixelBackReversesAndRestartsTheStrength) {
  test::FightRig rig;
  rig.swipe(300, 100);
  ASSERT_EQ(rig.pc().goDir, 1);
  ASSERT_FLOAT_EQ(rig.pc().speed, 1);
  rig.move(400);
  EXPECT_EQ(rig.pc().goDir, -1);
  EXPECT_FLOAT_EQ(rig.pc().speed, 0) << "measured from the new reversal point";
  // From the reversal at 400 this is 30 pixels, hence 0.3; measured from the press at 300 it would
  // be 70 pixels and 0.7.
  rig.move(370);
  EXPECT_FLOAT_EQ(rig.pc().speed, 0.3f);
  // A still pointer keeps direction and strength.
  rig.v.frames(5);
  EXPECT_EQ(rig.pc().goDir, -1);
  EXPECT_FLOAT_EQ(rig.pc().speed, 0.3f);
  rig.release();
  EXPECT_EQ(rig.pc().goDir, 0);
  EXPECT_FLOAT_EQ(rig.pc().speed, 0);
}

// With the cart's thrust 15 the leading wheel is pushed with 35 and the trailing one with -5:
// against the direction of travel.
TEST(PlayerDriving, LeadingWheelGetsMoreAndTrailingWheelIsPushedBack) {
  for (int dir : {1, -1}) {
    SCOPED_TRACE(dir);
    test::FightRig rig;
    Piece& back = *rig.player->backWheel;
    Piece& front = *rig.player->frontWheel;
    rig.swipe(500, 100.0f * static_cast<float>(dir));
    rig.v.frames(3);
    const Vec2 vb = test::FightRig::velocity(back), vf = test::FightRig::velocity(front);
    Piece& leading = dir > 0 ? front : back;
    Piece& trailing = dir > 0 ? back : front;
    const float lead = test::FightRig::velocity(leading).x,
                trail = test::FightRig::velocity(trailing).x;
    EXPECT_GT(lead * static_cast<float>(dir), 0);
    EXPECT_LT(trail * static_cast<float>(dir), 0);
    // The ratio 35 / -5 = -7 does not depend on how many frames ran, provided both wheels weigh
    // the same.
    EXPECT_NEAR(lead / trail, -7.0f, 0.01f);
    EXPECT_FLOAT_EQ(vb.y, 0);
    EXPECT_FLOAT_EQ(vf.y, 0);
  }
}

TEST(PlayerDriving, DeadWheelsAndReleasedPointersGetNoForce) {
  test::FightRig rig;
  Piece& back = *rig.player->backWheel;
  Piece& front = *rig.player->frontWheel;
  back.hp = 0;
  rig.swipe(500, 100);
  rig.v.frames(2);
  EXPECT_FLOAT_EQ(test::FightRig::velocity(back).x, 0);
  EXPECT_GT(test::FightRig::velocity(front).x, 0);
  rig.release();
  // Taken after the release, so an exact match three frames later means that no push is left over
  // from the swipe.
  const float coasting = test::FightRig::velocity(front).x;
  rig.v.frames(3);
  EXPECT_FLOAT_EQ(test::FightRig::velocity(front).x, coasting);
}

TEST(PlayerDriving, ArrowKeysSetTheDirectionButNotTheStrength) {
  test::FightRig rig;
  Input& in = rig.engine().input();
  in.pushKey(Key::Right, true);
  in.pushKey(Key::Left, true);
  rig.v.frames(3);
  EXPECT_EQ(rig.pc().goDir, -1) << "left wins";
  EXPECT_FLOAT_EQ(test::FightRig::velocity(*rig.player->frontWheel).x, 0);
}

TEST(PlayerDriving, NothingMovesOutsideTheFight) {
  test::FightRig rig;
  rig.gc().State = GameController::States::draw;
  rig.press(300);
  rig.move(400);
  EXPECT_EQ(rig.pc().goDir, 0);
  EXPECT_FLOAT_EQ(test::FightRig::velocity(*rig.player->frontWheel).x, 0);
}

TEST(EnemyDriving, MirrorsThePlayerAfterARandomRealTimeDelay) {
  // A slow global time scale must not lengthen the reaction.
  for (float timeScale : {1.0f, 0.1f}) {
    SCOPED_TRACE(timeScale);
    test::FightRig rig;
    rig.engine().time().setTimeScale(timeScale);
    rig.press(500);
    rig.move(600);
    EXPECT_FLOAT_EQ(rig.ec().goDir, 0) << "not within the same frame";
    rig.v.w.seconds(0.08);
    EXPECT_FLOAT_EQ(rig.ec().goDir, 0) << "0.1 s at the earliest";
    // By now 0.53 s have passed. At time scale 0.1 that is only 0.053 s of scaled time, below the
    // 0.1 s minimum, so a reaction timed on the scaled clock would still leave 0 here.
    rig.v.w.seconds(0.45);
    EXPECT_FLOAT_EQ(rig.ec().goDir, -1);
  }
}

TEST(EnemyDriving, EachReactionReadsThePlayerWhenItFires) {
  struct Case {
    const char* what;
    std::function<void(test::FightRig&)> play;
    float expected;
  };
  // The opponent takes the opposite of the player's direction at the moment its delay ends. Going
  // 500, 600, 590 leaves the player at -1, so both pending reactions give 1 in whichever order
  // they fire. A release schedules no reaction of its own: it yields 0 only while an earlier one
  // is still pending.
  const Case cases[] = {
      {"two quick reversals",
       [](test::FightRig& r) {
         r.move(600);
         r.move(590);
       },
       1},
      {"released before the reaction: the opponent stops",
       [](test::FightRig& r) {
         r.move(600);
         r.release();
       },
       0},
      {"released long after: it keeps driving",
       [](test::FightRig& r) {
         r.move(400);
         r.v.w.seconds(0.6);
         r.release();
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::FightRig rig;
    rig.press(500);
    c.play(rig);
    rig.v.w.seconds(0.6);
    EXPECT_FLOAT_EQ(rig.ec().goDir, c.expected);
  }
}

TEST(EnemyDriving, EveryLiveWheelGetsTheSameForce) {
  test::FightRig rig;
  rig.ec().goDir = -1;
  rig.enemy->wheels[1]->hp = 0;
  rig.v.frames(3);
  EXPECT_FLOAT_EQ(rig.ec().mult, 0.5f);
  EXPECT_LT(test::FightRig::velocity(*rig.enemy->wheels[0]).x, 0);
  EXPECT_FLOAT_EQ(test::FightRig::velocity(*rig.enemy->wheels[1]).x, 0);
}

TEST(EnemyDriving, TurnsBackAtTheEndsOfItsStretch) {
  struct Case {
    float seatX, dir, expected;
    bool logged;
  };
  // Only driving outwards past an end turns the cart: at 20.5 it flips from 1 to -1 but keeps -1.
  // After the flip the condition no longer holds, so three frames log the message once, and only
  // the right end logs it.
  for (const Case c : {Case{20.5f, 1, -1, true}, Case{-4.5f, -1, 1, false},
                       Case{19.5f, 1, 1, false}, Case{20.5f, -1, -1, false}}) {
    SCOPED_TRACE(testing::Message() << "seat at " << c.seatX << " driving " << c.dir);
    test::FightRig rig;
    rig.enemy->seat->rb->setKinematic(true);
    rig.enemy->seat->transform().setPosition({c.seatX, 3, 0});
    rig.ec().goDir = c.dir;
    LogCapture log(rig.engine().log());
    rig.v.frames(3);
    EXPECT_FLOAT_EQ(rig.ec().goDir, c.expected);
    EXPECT_EQ(log.count("close to rightedge"), c.logged ? 1 : 0);
  }
}

}  // namespace
}  // namespace ink
