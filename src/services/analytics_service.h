#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ink {

/// A named value of a custom analytics event.
using AnalyticsValue = std::variant<int, float, std::string, bool>;
using AnalyticsValues = std::vector<std::pair<std::string, AnalyticsValue>>;

/// The analytics service with A/B cohorts.
class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;

  /// The player's cohort name; empty when the player is in none.
  virtual std::string cohortName() = 0;
  virtual void reportGameStarted() = 0;
  virtual void reportGameFinished(bool levelComplete, int score) = 0;
  virtual void customEvent(std::string_view name, const AnalyticsValues& values) = 0;
  /// The debug menu that lets a tester pick a cohort for the next scene load.
  virtual void showCohortMenu() = 0;
};

}  // namespace ink
