#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/log.h"
#include "engine/render/animation_trigger.h"
#include "support/test_engine.h"

namespace ink {
namespace {

struct PopupTest : ::testing::Test {
  test::TestEngine te;
  AnimationTrigger* anim = nullptr;
  const Vec3 own{2, 3, 1};
  void SetUp() override {
    te.start([&](Scene& s) {
      GameObject& o = s.createObject("Panel");
      o.transform().setLocalScale(own);
      anim = &o.addComponent<AnimationTrigger>();
    });
  }
  Vec3 scale() const { return anim->transform().localScale(); }
};

TEST_F(PopupTest, GrowsFromNothingOvershootsAndSettlesAtItsOwnScale) {
  ASSERT_TRUE(anim->play("popup"));
  EXPECT_EQ(scale(), Vec3(0, 0, 0));
  float peak = 0;
  double t = 0;
  while (anim->isPlaying() && t < 1) {
    te.frames(1);
    t += 1 / 60.0;
    peak = std::max(peak, scale().x / own.x);
    // Uniform: every axis keeps its proportion.
    EXPECT_NEAR(scale().y / own.y, scale().x / own.x, 1e-5f);
  }
  EXPECT_NEAR(peak, 1.1f, 0.01f);
  EXPECT_NEAR(t, 0.3, 0.02);
  EXPECT_EQ(scale(), own);
}

TEST_F(PopupTest, RestartingOrDisablingMidWayStillEndsAtItsOwnScale) {
  anim->play("popup");
  te.frames(5);
  anim->play("popup");  // from a shrunk scale: must not take it as its own
  te.seconds(0.5);
  EXPECT_EQ(scale(), own);

  anim->play("popup");
  te.frames(3);
  anim->gameObject().setActive(false);
  EXPECT_EQ(scale(), own);
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(PopupTest, UnknownNameWarnsNamingTheAnimationAndTheObject) {
  LogCapture log(te->log());
  EXPECT_FALSE(anim->play("wobble"));
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0],
            (LogEntry{LogLevel::Warning,
                      "AnimationTrigger on \"Panel\": no animation named \"wobble\""}));
  EXPECT_EQ(scale(), own);
}

}  // namespace
}  // namespace ink
