#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "services/analytics_service.h"

namespace ink {

class JsonlRecorder;
class Log;

/// The cohorts the debug menu offers.
inline constexpr std::array<std::string_view, 5> kDebugMenuCohorts = {
    "rotatingCameraOnWin", "fightUntilWin", "delayRVtoFS", "pokeyWeapons", "rv_OnlyCannon"};

/// The analytics service's stand-in: reports the configured cohort and records every request.
/// A cohort picked in the debug menu takes effect at the next scene load, as the real service
/// only hands a new cohort to a fresh session.
class SimulatedAnalytics : public AnalyticsService {
 public:
  SimulatedAnalytics(std::string cohort, JsonlRecorder& recorder, Log& log);

  std::string cohortName() override;
  void reportGameStarted() override;
  void reportGameFinished(bool levelComplete, int score) override;
  void customEvent(std::string_view name, const AnalyticsValues& values) override;
  void showCohortMenu() override;

  /// The debug menu was asked for and nothing has been picked since (the windowed UI shows it).
  bool isCohortMenuOpen() const { return menuOpen_; }
  void closeCohortMenu() { menuOpen_ = false; }
  /// Picks one of kDebugMenuCohorts, or "" for none, for the next scene load, and closes the
  /// menu. Any other name is refused with a warning and changes nothing.
  bool pickCohort(std::string_view name);
  /// The cohort a pick has queued for the next scene load, if any.
  const std::optional<std::string>& pickedCohort() const { return picked_; }
  /// Called when a scene is about to unload: a picked cohort becomes the current one.
  void applyPickedCohort();

 private:
  std::string cohort_;
  std::optional<std::string> picked_;
  bool menuOpen_ = false;
  JsonlRecorder& recorder_;
  Log& log_;
};

}  // namespace ink
