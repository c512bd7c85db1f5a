/*
 * Writes a local time as the stored number, parses such text back, and finds the zone offset that
 * decodeLocal needs to restore local time.
 */
#include "economy/stored_time.h"

#include <charconv>
#include <ctime>

#include "engine/core/time.h"

namespace ink::stored_time {
namespace {

int64_t machineOffsetAt(int64_t utcSeconds) {
  const std::time_t at = static_cast<std::time_t>(utcSeconds);
  std::tm local{};
  if (!localtime_r(&at, &local)) return 0;
  // timegm reads the local fields as if they were UTC, so the difference is the offset: two hours
  // east gives 7200.
  return static_cast<int64_t>(timegm(&local)) - utcSeconds;
}

}  // namespace

int64_t encodeLocal(int64_t localSeconds, int64_t utcOffsetSeconds) {
  int64_t ticks = (localSeconds - utcOffsetSeconds) * kTicksPerSecond + kUnixEpochTicks;
  // Wraps a negative count into the low 62 bits, keeping bit 62 clear for the kind.
  if (ticks < 0) ticks += int64_t{1} << 62;
  return static_cast<int64_t>(static_cast<uint64_t>(ticks) | (uint64_t{1} << 63));
}

std::optional<int64_t> parse(const std::string& text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

int64_t offsetAt(const Time& time, int64_t utcSeconds) {
  // With 7200 now on both clocks and 3600 for the machine at a winter moment, the result is 3600.
  return time.utcOffsetSeconds() + machineOffsetAt(utcSeconds) -
         machineOffsetAt(time.utcNowSeconds());
}

}  // namespace ink::stored_time
