/*
 * Tests a seeded generator at two levels: its raw 64-bit output against fixed values, and the int,
 * float and unit draws made from it. The range tests loop over tables of bounds, drawing thousands
 * of values per case and checking each against the limits. Seeds are constants, so the statistical
 * checks don't vary from run to run.
 */
#include "engine/base/random.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

namespace ink {
namespace {

TEST(Random, SeedFixesTheSequence) {
  // Reference xoshiro256** outputs for splitmix64-expanded seed 42: replays and saved levels rely
  // on this sequence staying the same on every platform.
  Random random(42);
  const std::vector<std::uint64_t> expected = {0x15780b2e0c2ec716, 0x6104d9866d113a7e,
                                               0xae17533239e499a1, 0xecb8ad4703b360a1,
                                               0xfde6dc7fe2ec5e64, 0xc50da53101795238};
  std::vector<std::uint64_t> got;
  for (std::size_t i = 0; i < expected.size(); ++i)
    got.push_back(random.nextU64());
  EXPECT_EQ(got, expected);

  random.reseed(42);
  EXPECT_EQ(random.nextU64(), expected[0]);
  Random other(43);
  EXPECT_NE(other.nextU64(), expected[0]);
}

TEST(Random, MappedValuesAreFixedBySeedToo) {
  Random a(9), b(9);
  // Int and float draws alternate, so the generators stay in step only if each call uses up the
  // same amount of the sequence in both.
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(a.range(-50, 50), b.range(-50, 50));
    ASSERT_EQ(a.range(-1.5f, 2.5f), b.range(-1.5f, 2.5f));
  }
}

struct IntRange {
  int min, max;         // arguments
  int lowest, highest;  // every value drawn must be in [lowest, highest], each seen when close
};

TEST(Random, IntRangeExcludesTheUpperBound) {
  // An empty or reversed range gives back min: {5, -5} draws only 5. The last case spans 2^32 - 1
  // values, a width that doesn't fit in an int.
  const IntRange cases[] = {
      {0, 2, 0, 1},
      {-3, 3, -3, 2},
      {7, 8, 7, 7},
      {5, 5, 5, 5},
      {5, -5, 5, 5},
      {INT_MIN, INT_MIN + 3, INT_MIN, INT_MIN + 2},
      {INT_MAX - 3, INT_MAX, INT_MAX - 3, INT_MAX - 1},
      {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1},
  };
  Random random(1);
  for (const IntRange& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int v = random.range(c.min, c.max);
      ASSERT_GE(v, c.lowest) << c.min << ".." << c.max;
      ASSERT_LE(v, c.highest) << c.min << ".." << c.max;
      seen.insert(v);
    }
    // Widened first, since INT_MAX - 1 minus INT_MIN overflows int. Only narrow ranges must show
    // every value, as 2000 draws can't cover the widest one.
    if (c.highest - static_cast<long long>(c.lowest) < 10) {
      EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.highest - c.lowest + 1))
          << c.min << ".." << c.max;
    }
  }
}

TEST(Random, IntRangeIsUnbiased) {
  // 2^32 is no multiple of this span: a plain modulo would put 56% of the draws in the lower half.
  constexpr int kSpan = 3 << 29;
  Random random(5);
  int low = 0;
  constexpr int kDraws = 30000;
  for (int i = 0; i < kDraws; ++i)
    low += random.range(0, kSpan) < kSpan / 2;
  // The margin is 600 around 15000; the modulo bias would give about 16875.
  EXPECT_NEAR(low, kDraws / 2, kDraws / 50);
}

TEST(Random, FloatRangeIncludesBothBounds) {
  // The width of {-3.4e38f, 3.4e38f} overflows float, so a plain max - min would not do.
  const std::pair<float, float> cases[] = {{0, 1},
                                           {-1, 1},
                                           {2, -3},
                                           {5, 5},
                                           {-0.0f, 0},
                                           {1e-3f, 2e-3f},
                                           {-3.4e38f, 3.4e38f},
                                           {1, std::nextafter(1.0f, 2.0f)}};
  Random random(3);
  for (auto [a, b] : cases) {
    const float lo = std::min(a, b), hi = std::max(a, b);
    bool sawLo = false, sawHi = false;
    for (int i = 0; i < 5000; ++i) {
      const float v = random.range(a, b);
      ASSERT_GE(v, lo) << a << ".." << b;
      ASSERT_LE(v, hi) << a << ".." << b;
      sawLo |= v == lo;
      sawHi |= v == hi;
    }
    if (lo != hi && std::nextafter(lo, hi) == hi) {  // two values only: both must show up
      EXPECT_TRUE(sawLo && sawHi) << a << ".." << b;
    }
  }
}

TEST(Random, ValueStaysInTheUnitInterval) {
  Random random(11);
  double sum = 0;
  for (int i = 0; i < 20000; ++i) {
    const float v = random.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    sum += v;
  }
  // The mean of 20000 uniform draws has a standard deviation near 0.002, so 0.01 leaves about five
  // of them.
  EXPECT_NEAR(sum / 20000, 0.5, 0.01);
}

}  // namespace
}  // namespace ink
