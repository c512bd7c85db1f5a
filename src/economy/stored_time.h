#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ink {

class Time;

/// Moments as 100-nanosecond ticks since 0001-01-01 00:00:00, stored the way the game always
/// has: a signed 64-bit number whose two top bits hold the kind (0 unspecified, 1 UTC, 2 local).
namespace stored_time {

inline constexpr int64_t kTicksPerSecond = 10'000'000;
/// Ticks at 1970-01-01 00:00:00.
inline constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
/// Ticks at 9999-12-31 23:59:59.9999999, the last representable moment.
inline constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;

/// The local moment `localSeconds` (Unix seconds on the local clock face), written with local
/// kind: its UTC ticks with bit 63 set, so the number is negative.
int64_t encodeLocal(int64_t localSeconds, int64_t utcOffsetSeconds);

/// A stored number as local ticks; a local-kind value goes through offsetAtUtc (the zone's
/// offset in seconds at a UTC Unix second). Nothing when the number holds no valid moment.
template <class OffsetAtUtc>
std::optional<int64_t> decodeLocal(int64_t stored, OffsetAtUtc offsetAtUtc);

/// The whole text as a signed 64-bit decimal number.
std::optional<int64_t> parse(const std::string& text);

/// The local clock's offset from UTC at a UTC moment: the machine's zone rules (daylight saving
/// included), moved by however far the engine's clock was set from the machine's zone.
int64_t offsetAt(const Time& time, int64_t utcSeconds);

template <class OffsetAtUtc>
std::optional<int64_t> decodeLocal(int64_t stored, OffsetAtUtc offsetAtUtc) {
  const uint64_t bits = static_cast<uint64_t>(stored);
  const int kind = static_cast<int>(bits >> 62);
  int64_t ticks = static_cast<int64_t>(bits & ((uint64_t{1} << 62) - 1));
  if (kind == 3) return std::nullopt;
  if (kind == 2) {
    // A local moment just after 0001-01-01 east of UTC wraps below zero when written.
    if (ticks > kMaxTicks) ticks -= int64_t{1} << 62;
    const int64_t utcSeconds = (ticks - kUnixEpochTicks) / kTicksPerSecond;
    ticks += offsetAtUtc(utcSeconds) * kTicksPerSecond;
  }
  if (ticks < 0 || ticks > kMaxTicks) return std::nullopt;
  return ticks;
}

}  // namespace stored_time
}  // namespace ink
