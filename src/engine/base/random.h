#pragma once

#include <array>
#include <cstdint>

namespace ink {

/// The one seeded source of randomness: xoshiro256** seeded through splitmix64, with its own
/// mappings to ranges, so a seed gives the same sequence on every platform and library.
class Random {
 public:
  explicit Random(std::uint64_t seed) { reseed(seed); }

  void reseed(std::uint64_t seed);

  /// Uniform in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
  int range(int minInclusive, int maxExclusive);
  /// Uniform in [a, b] with both bounds included; the bounds may come in either order.
  float range(float minInclusive, float maxInclusive);
  /// Uniform in [0, 1], both included.
  float value();
  std::uint64_t nextU64();

 private:
  std::array<std::uint64_t, 4> state_{};
};

}  // namespace ink
