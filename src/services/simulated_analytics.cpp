/*
 * Answers the game's analytics calls locally and writes the requests to the recorder. Its state is
 * the current cohort, a queued pick and the menu flag. A pick takes two steps: pickCohort() queues
 * it and applyPickedCohort() makes it current, so cohortName() keeps giving the old answer in
 * between.
 */
#include "services/simulated_analytics.h"

#include <algorithm>
#include <variant>

#include "engine/base/log.h"
#include "services/jsonl_recorder.h"

namespace ink {
namespace {

json::Value valueToJson(const AnalyticsValue& value) {
  // json::toJson writes floats with the fewest digits that read back the same.
  return std::visit([](const auto& v) { return json::toJson(v); }, value);
}

}  // namespace

SimulatedAnalytics::SimulatedAnalytics(std::string cohort, JsonlRecorder& recorder, Log& log)
    : cohort_(std::move(cohort)), recorder_(recorder), log_(log) {}

std::string SimulatedAnalytics::cohortName() {
  recorder_.record("cohort", {{"answer", cohort_}});
  return cohort_;
}

void SimulatedAnalytics::reportGameStarted() {
  recorder_.record("gameStarted");
}

void SimulatedAnalytics::reportGameFinished(bool levelComplete, int score) {
  recorder_.record("gameFinished", {{"levelComplete", levelComplete}, {"score", score}});
}

void SimulatedAnalytics::customEvent(std::string_view name, const AnalyticsValues& values) {
  // An ordered object keeps the game's order; a repeated name keeps its first place.
  json::Value members;
  json::Out out = members.out();
  // Made an object before the loop, so an event with no values still records one.
  out.setObject();
  for (const auto& [key, value] : values)
    out.member(key).set(valueToJson(value));
  recorder_.record("customEvent", {{"name", std::string(name)}, {"values", std::move(members)}});
}

void SimulatedAnalytics::showCohortMenu() {
  recorder_.record("cohortMenu");
  menuOpen_ = true;
}

bool SimulatedAnalytics::pickCohort(std::string_view name) {
  // The match is exact, case included: "pokeyWeapons" is known, "pokeyweapons" is refused.
  const bool known = name.empty() || std::find(kDebugMenuCohorts.begin(), kDebugMenuCohorts.end(),
                                               name) != kDebugMenuCohorts.end();
  if (!known) {
    log_.warning("cohort menu: unknown cohort \"" + std::string(name) + "\" not picked");
    return false;
  }
  recorder_.record("pickCohort", {{"cohort", std::string(name)}});
  picked_ = std::string(name);
  menuOpen_ = false;
  return true;
}

void SimulatedAnalytics::applyPickedCohort() {
  // Tests for a pick, not for a non-empty name: a picked "" passes and clears the cohort.
  if (!picked_) return;
  cohort_ = std::move(*picked_);
  // Moving the string out leaves the optional engaged; without the reset the next call would
  // overwrite cohort_ with the leftover.
  picked_.reset();
}

}  // namespace ink
