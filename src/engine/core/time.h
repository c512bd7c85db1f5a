#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace ink {

/// Offset of the machine's local time zone from UTC, in seconds.
int64_t systemUtcOffsetSeconds();

/// Frame and physics timing. Game time follows the time scale; real time does not.
class Time {
 public:
  static constexpr float kDefaultFixedDelta = 0.02f;

  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  /// Game time since start (scaled).
  double time() const { return time_; }
  /// Real time since start (unscaled).
  double realtimeSinceStartup() const { return realTime_; }
  float timeScale() const { return timeScale_; }
  /// Negative values are taken as 0.
  void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void setFixedDeltaTime(float dt) { fixedDeltaTime_ = dt > 0 ? dt : kDefaultFixedDelta; }
  int64_t frameCount() const { return frameCount_; }
  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  bool inFixedStep() const { return inFixedStep_; }

  /// Wall clock: local and UTC time now, as seconds since the Unix epoch. The local clock can be
  /// set (a test or --now) and then runs on with real time since start.
  int64_t utcNowSeconds() const;
  int64_t localNowSeconds() const;
  /// Offset of local time from UTC in seconds.
  int64_t utcOffsetSeconds() const { return utcOffset_; }
  void setLocalNow(int64_t localSeconds, int64_t utcOffsetSeconds);

  // Engine side.
  void beginFrame(float realDelta);
  void endFrame() { ++frameCount_; }
  /// Number of fixed steps due this frame (accumulated scaled time).
  int takeFixedSteps();
  void setInFixedStep(bool f) { inFixedStep_ = f; }

 private:
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  double time_ = 0;
  double realTime_ = 0;
  double fixedAccumulator_ = 0;
  float timeScale_ = 1;
  float fixedDeltaTime_ = kDefaultFixedDelta;
  int64_t frameCount_ = 0;
  int targetFrameRate_ = -1;
  bool inFixedStep_ = false;
  std::optional<int64_t> localAtStart_;
  int64_t utcOffset_ = systemUtcOffsetSeconds();
  std::chrono::system_clock::time_point startWall_ = std::chrono::system_clock::now();
};

}  // namespace ink
