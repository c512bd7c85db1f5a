/*
 * Checks smoothDamp, in its float and Vec3 forms, against the exact motion of a critically damped
 * spring and at its edges: a zero step, a speed limit and a velocity carried in. The velocity
 * belongs to the caller and is changed by each call, so every loop here carries position and
 * velocity together from one step to the next. path() runs such a loop at a chosen rate, which
 * lets one motion be compared with the formula or with itself at another rate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/timing/smooth_damp.h"

namespace ink {
namespace {

// A critically damped spring let go at rest from `from`: x(t) = target + d (1 + wt) e^-wt.
double closedForm(double from, double target, double smoothTime, double t) {
  // With smoothTime 0.4, w is 5, so at t = 0.4 the factor is 3 e^-2: about 41% of the way is still
  // left.
  const double w = 2 / smoothTime;
  return target + (from - target) * (1 + w * t) * std::exp(-w * t);
}

std::vector<float> path(float from, float target, float smoothTime, float maxSpeed, float hz,
                        float seconds) {
  std::vector<float> out;
  float x = from, v = 0;
  // The float product may land just under a whole number; truncating it would lose the last step.
  const int steps = static_cast<int>(std::lround(seconds * hz));
  for (int i = 0; i < steps; ++i) {
    x = smoothDamp(x, target, v, smoothTime, maxSpeed, 1 / hz);
    out.push_back(x);
  }
  return out;
}

TEST(SmoothDamp, StepTargetFollowsTheClosedFormWithoutOvershoot) {
  for (float smoothTime : {0.1f, 0.4f}) {
    const std::vector<float> xs = path(2, 12, smoothTime, kNoSpeedLimit, 60, 10 * smoothTime);
    float last = 2;
    for (size_t i = 0; i < xs.size(); ++i) {
      // xs[i] is the position after i + 1 steps, so the first entry belongs to t = 1/60, not to 0.
      const double t = static_cast<double>(i + 1) / 60;
      EXPECT_NEAR(xs[i], closedForm(2, 12, smoothTime, t), 1e-4) << "smoothTime " << smoothTime;
      EXPECT_GE(xs[i], last);
      EXPECT_LE(xs[i], 12.0f);
      last = xs[i];
    }
    // After ten smooth times wt is 20 and the formula leaves 10 * 21 e^-20, far below the
    // tolerance.
    EXPECT_NEAR(xs.back(), 12.0f, 1e-5);
  }
}

struct RateCase {
  const char* name;
  float smoothTime;
  float maxSpeed;
  float tolerance;
};

class SmoothDampRate : public testing::TestWithParam<RateCase> {};

TEST_P(SmoothDampRate, SamePathAt30And60Hz) {
  const RateCase& c = GetParam();
  const std::vector<float> at30 = path(0, 20, c.smoothTime, c.maxSpeed, 30, 3);
  const std::vector<float> at60 = path(0, 20, c.smoothTime, c.maxSpeed, 60, 3);
  // Entry i at 30 Hz is at (i + 1) / 30 s, which takes 2i + 2 steps at 60 Hz and so sits at index
  // 2i + 1.
  for (size_t i = 0; i < at30.size(); ++i)
    EXPECT_NEAR(at30[i], at60[2 * i + 1], c.tolerance) << "at " << (i + 1) / 30.0 << " s";
}

INSTANTIATE_TEST_SUITE_P(Rates, SmoothDampRate,
                         testing::Values(RateCase{"Fast", 0.1f, kNoSpeedLimit, 1e-4f},
                                         RateCase{"Slow", 0.4f, kNoSpeedLimit, 1e-4f},
                                         // The limit is applied once a step: 2% of the way.
                                         RateCase{"SpeedLimited", 0.4f, 8, 0.4f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SmoothDamp, NeverMovesFasterThanTheSpeedLimit) {
  constexpr float kMax = 10, kDt = 1.0f / 60;
  float x = 0, v = 0, fastest = 0;
  // A position along a diagonal: the limit holds for its length, not for each axis.
  Vec3 p(0), pv(0);
  const Vec3 far(100, 100, 0);
  for (int i = 0; i < 600; ++i) {
    const float nx = smoothDamp(x, 100, v, 0.4f, kMax, kDt);
    const Vec3 np = smoothDamp(p, far, pv, 0.4f, kMax, kDt);
    EXPECT_LE(nx - x, kMax * kDt * 1.0001f);
    // Both axes are equally far from the target, so at the limit each may do only about 7.07 a
    // second. Limiting each axis to 10 would give a length of 14.1 and fail here.
    EXPECT_LE(glm::length(np - p), kMax * kDt * 1.0001f);
    fastest = std::max(fastest, (nx - x) / kDt);
    x = nx;
    p = np;
  }
  EXPECT_GT(fastest, 0.95f * kMax) << "a long way is covered near the limit";
}

TEST(SmoothDamp, ZeroStepChangesNothing) {
  float v = 3;
  // Compared exactly: a division by the step would show up as NaN or infinity, and neither equals
  // the expected number.
  EXPECT_EQ(smoothDamp(1.0f, 5.0f, v, 0.3f, kNoSpeedLimit, 0), 1.0f);
  EXPECT_EQ(v, 3.0f);
  Vec3 pv(1, -2, 0.5f);
  EXPECT_EQ(smoothDamp(Vec3(1, 2, 3), Vec3(4, 5, 6), pv, 0.3f, 7, 0), Vec3(1, 2, 3));
  EXPECT_EQ(pv, Vec3(1, -2, 0.5f));
}

TEST(SmoothDamp, VelocityCarriedInStopsOnTheTargetInsteadOfPassingIt) {
  // At 200 a second the free spring would cross a target 1 away after about 0.005 s, well inside
  // the first step, so the clamp is needed at once.
  float x = 0, v = 200;
  Vec3 p(0), pv(0, 200, 0);
  for (int i = 0; i < 30; ++i) {
    x = smoothDamp(x, 1, v, 0.3f, kNoSpeedLimit, 1.0f / 60);
    p = smoothDamp(p, Vec3(0, 1, 0), pv, 0.3f, kNoSpeedLimit, 1.0f / 60);
    ASSERT_LE(x, 1.0f);
    ASSERT_LE(p.y, 1.0f);
  }
  EXPECT_EQ(x, 1.0f);
  // Velocity left over after the stop would carry x off the target again on the next step.
  EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(p, Vec3(0, 1, 0));
}

TEST(SmoothDamp, PositionMatchesEachAxisSmoothedAlone) {
  const Vec3 from(-3, 4, 10), to(5, -6, 10);
  Vec3 p = from, pv(0);
  float x = from.x, xv = 0, y = from.y, yv = 0;
  for (int i = 0; i < 40; ++i) {
    // Without a speed limit the axes do not affect each other. A limit on the length would couple
    // them, and the separate runs would no longer match.
    p = smoothDamp(p, to, pv, 0.25f, kNoSpeedLimit, 1.0f / 60);
    x = smoothDamp(x, to.x, xv, 0.25f, kNoSpeedLimit, 1.0f / 60);
    y = smoothDamp(y, to.y, yv, 0.25f, kNoSpeedLimit, 1.0f / 60);
  }
  EXPECT_NEAR(p.x, x, 1e-5f);
  EXPECT_NEAR(p.y, y, 1e-5f);
  EXPECT_EQ(p.z, 10.0f);
}

}  // namespace
}  // namespace ink
