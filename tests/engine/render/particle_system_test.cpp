/*
 * Drives a particle component by explicit time steps or engine frames and checks counts,
 * positions, sizes and playing state. The fixture starts a scene with one configured emitter;
 * tests then set the emission mode, call play() and advance it with simulate(), so results don't
 * depend on real time. The last test has no fixture and lets the engine's frames start and age the
 * particles instead.
 */
#include <gtest/gtest.h>

#include "engine/render/particle_system.h"
#include "support/test_engine.h"

namespace ink {
namespace {

struct ParticleTest : ::testing::Test {
  test::TestEngine te;
  ParticleSystem* ps = nullptr;
  void SetUp() override {
    te.start([&](Scene& s) {
      GameObject& o = s.createObject("Dust");
      o.transform().setPosition({1, 2, 0});
      ps = &o.addComponent<ParticleSystem>();
      ps->setStartLifetime(0.5f);
      ps->setStartSpeed(2);
      ps->setStartSizeRange(0.1f, 0.3f);
      ps->setStartColorRange({1, 0, 0, 1}, {1, 1, 0, 1});
    });
  }
};

TEST_F(ParticleTest, BurstLivesOutItsLifetimeUnderGravityWhereItWasEmitted) {
  ps->setBurstCount(30);
  ps->setGravity({0, -10, 0});
  ps->setSpreadAngle(0);  // straight up
  ps->play();
  ASSERT_EQ(ps->particles().size(), 30u);
  // With no looping, emission is over as soon as the burst is out, while isPlaying() stays true
  // until the last particle dies.
  EXPECT_FALSE(ps->isEmitting());
  for (const Particle& p : ps->particles()) {
    EXPECT_GE(p.size, 0.1f);
    EXPECT_LE(p.size, 0.3f);
    EXPECT_GE(p.color.g, 0.0f);
    EXPECT_LE(p.color.g, 1.0f);
    EXPECT_EQ(p.color.r, 1.0f);
  }
  // World space: moving the emitter leaves them be.
  ps->transform().setPosition({50, 50, 0});
  // Velocity becomes 2 - 10 * 0.2 = 0 before the position moves, so y stays at 2; moving first
  // would give 2.4.
  ps->simulate(0.2f);
  const Particle& p = ps->particles().front();
  EXPECT_NEAR(p.position.x, 1, 1e-4f);
  EXPECT_NEAR(p.position.y, 2 + (2 - 10 * 0.2f) * 0.2f, 1e-4f);  // explicit Euler, velocity first
  EXPECT_TRUE(ps->isPlaying());
  // The total age is now 0.51, just past the 0.5 lifetime from SetUp.
  ps->simulate(0.31f);
  EXPECT_TRUE(ps->particles().empty());
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleTest, LoopingEmitsAtItsRateUntilStopped) {
  ps->setBurstCount(0);
  ps->setLooping(true);
  ps->setEmissionRate(40);
  // Longer than the two simulated seconds, so no particle dies and the count shows emission alone.
  ps->setStartLifetime(10);
  ps->play();
  for (int i = 0; i < 60; ++i)
    ps->simulate(1 / 60.0f);
  // Sixty steps make one second at 40 per second; the tolerance of 1 allows for rounding in the
  // summed steps.
  EXPECT_NEAR(static_cast<int>(ps->particles().size()), 40, 1);
  // A plain stop ends emission but keeps live particles, so the system still counts as playing;
  // stop(true) ends that too.
  ps->stop();
  for (int i = 0; i < 60; ++i)
    ps->simulate(1 / 60.0f);
  EXPECT_NEAR(static_cast<int>(ps->particles().size()), 40, 1);
  EXPECT_TRUE(ps->isPlaying());
  ps->stop(true);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleTest, NeverHoldsMoreThanItsMaximum) {
  ps->setMaxParticles(10);
  ps->setBurstCount(25);
  ps->play();
  // The burst of 25 has already been cut to 10, so a direct emit() must add nothing.
  ps->emit(5);
  EXPECT_EQ(ps->particles().size(), 10u);
}

// An effect for looks on its own stream takes nothing from the engine's seeded numbers, so
// adding one leaves every other draw of a run as it was; one on the engine's stream does take.
TEST_F(ParticleTest, OwnStreamLeavesTheEnginesNumbersAlone) {
  struct Case {
    bool own;
    bool engineMoved;
  } cases[] = {{true, false}, {false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.own);
    te->random().reseed(5);
    // The first number of a fresh stream with the same seed: the engine's next draw equals it only
    // if nothing was drawn since the reseed.
    const uint64_t untouched = Random(5).nextU64();
    ps->setOwnRandom(c.own);
    ps->setBurstCount(12);
    ps->play();
    ps->emitAt({7, -3, 0}, 4);
    EXPECT_EQ(te->random().nextU64() != untouched, c.engineMoved);
    ASSERT_EQ(ps->particles().size(), 16u);
    EXPECT_EQ(ps->particles().back().position, Vec3(7, -3, 0)) << "emitted where asked";
    EXPECT_EQ(ps->particles().front().position, Vec3(1, 2, 0));
    // The next case reuses this system and again expects exactly 12 + 4 particles, so none may be
    // left over.
    ps->stop(true);
  }
}

TEST(ParticleClock, UpdateRunsOnTheFrameClockAndPlayOnAwakeStarts) {
  test::TestEngine te;
  ParticleSystem* ps = nullptr;
  te.start([&](Scene& s) {
    ps = &s.createObject("Auto").addComponent<ParticleSystem>();
    ps->setPlayOnAwake(true);
    ps->setBurstCount(3);
    ps->setStartLifetime(0.1f);
  });
  te.frames(1);
  EXPECT_EQ(ps->particles().size(), 3u);
  // Longer than the 0.1 lifetime, so frame updates alone must age the burst to its end.
  te.seconds(0.15);
  EXPECT_TRUE(ps->particles().empty());
}

}  // namespace
}  // namespace ink
