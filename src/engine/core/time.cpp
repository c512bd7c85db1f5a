#include "engine/core/time.h"

#include <ctime>

namespace ink {
namespace {
// Longest frame the game will simulate at once, as engines usually cap it.
constexpr float kMaxDelta = 1.0f / 3.0f;

}  // namespace

int64_t systemUtcOffsetSeconds() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  std::tm utc{};
  localtime_r(&now, &local);
  gmtime_r(&now, &utc);
  return static_cast<int64_t>(timegm(&local) - timegm(&utc));
}

void Time::beginFrame(float realDelta) {
  if (!(realDelta >= 0)) realDelta = 0;  // NaN too
  unscaledDeltaTime_ = realDelta;
  realTime_ += realDelta;
  const float capped = realDelta > kMaxDelta ? kMaxDelta : realDelta;
  deltaTime_ = capped * timeScale_;
  time_ += deltaTime_;
  fixedAccumulator_ += deltaTime_;
}

int Time::takeFixedSteps() {
  int n = 0;
  // A small tolerance so 60 Hz frames give exactly 50 steps a second.
  while (fixedAccumulator_ + 1e-6 >= fixedDeltaTime_) {
    fixedAccumulator_ -= fixedDeltaTime_;
    ++n;
  }
  return n;
}

int64_t Time::utcNowSeconds() const {
  return localNowSeconds() - utcOffset_;
}

int64_t Time::localNowSeconds() const {
  if (localAtStart_) return *localAtStart_ + static_cast<int64_t>(realTime_);
  const auto now = std::chrono::system_clock::now();
  return std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count() +
         utcOffset_;
}

void Time::setLocalNow(int64_t localSeconds, int64_t utcOffsetSeconds) {
  localAtStart_ = localSeconds - static_cast<int64_t>(realTime_);
  utcOffset_ = utcOffsetSeconds;
}

}  // namespace ink
