/*
 * Checks that a cohort picked in the debug menu is held back until the next scene load and that
 * unknown names are refused. The tests open the menu and pick through the simulated service, then
 * read the result through cohortName, the call that game code uses. Scene loads are requested
 * first and carried out by running a frame, so each load is followed by one.
 */
#include "services/simulated_analytics.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "services_world.h"

namespace ink {
namespace {

using test::ServicesWorld;

// The picks are made in order within one frame, and warnings is the exact number of log entries
// expected over the whole test.
struct PickCase {
  const char* name;
  std::string configured;
  std::vector<std::string> picks;
  std::string afterLoad;
  int warnings;
  friend void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }
};

class CohortPick : public ::testing::TestWithParam<PickCase> {};

TEST_P(CohortPick, TakesEffectAtTheNextSceneLoadOnly) {
  const PickCase& c = GetParam();
  ServicesConfig config;
  config.cohort = c.configured;
  ServicesWorld w(config);
  // Attached after the world is built, so entries logged during start-up are not counted.
  LogCapture log(w->log());

  w.inFrame([&] {
    w.analytics().showCohortMenu();
    EXPECT_TRUE(w.simAnalytics().isCohortMenuOpen());
    for (const std::string& pick : c.picks)
      w.simAnalytics().pickCohort(pick);
  });
  w.t.frames(30);
  EXPECT_EQ(w.analytics().cohortName(), c.configured) << "not before a scene load";

  // The world starts in scene "a", so this load and the later one back to "a" both change scene.
  ASSERT_TRUE(w->loadScene("b"));
  w.t.frames(1);
  EXPECT_EQ(w.analytics().cohortName(), c.afterLoad);
  EXPECT_EQ(static_cast<int>(log.entries().size()), c.warnings);

  ASSERT_TRUE(w->loadScene("a"));
  w.t.frames(1);
  EXPECT_EQ(w.analytics().cohortName(), c.afterLoad) << "a pick applies once";
}

// In "LastPickWins" the second pick replaces the first before any load. In "UnknownRefused" the
// refusal costs one warning and the configured cohort stays.
INSTANTIATE_TEST_SUITE_P(
    Picks, CohortPick,
    ::testing::Values(PickCase{"MenuCohort", "fightUntilWin", {"pokeyWeapons"}, "pokeyWeapons", 0},
                      PickCase{"NoCohort", "fightUntilWin", {""}, "", 0},
                      PickCase{
                          "LastPickWins", "", {"delayRVtoFS", "rv_OnlyCannon"}, "rv_OnlyCannon", 0},
                      PickCase{"UnknownRefused", "fightUntilWin", {"bogus"}, "fightUntilWin", 1},
                      PickCase{"NoPick", "delayRVtoFS", {}, "delayRVtoFS", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimulatedAnalytics, EveryMenuCohortCanBePickedAndClosesTheMenu) {
  ServicesWorld w;
  for (std::string_view cohort : kDebugMenuCohorts) {
    w.analytics().showCohortMenu();
    ASSERT_TRUE(w.simAnalytics().pickCohort(cohort)) << cohort;
    EXPECT_FALSE(w.simAnalytics().isCohortMenuOpen());
    // From the second round on, "b" is already the active scene, so reloading the same scene must
    // apply a pick as well.
    ASSERT_TRUE(w->loadScene("b"));
    w.t.frames(1);
    EXPECT_EQ(w.analytics().cohortName(), cohort);
  }
}

// A refused name must leave nothing pending, or the next scene load would apply it.
TEST(SimulatedAnalytics, UnknownPickNamesTheCohortAndKeepsTheMenuOpen) {
  ServicesWorld w;
  LogCapture log(w->log());
  w.analytics().showCohortMenu();
  EXPECT_FALSE(w.simAnalytics().pickCohort("rotatingcameraonwin"));
  EXPECT_TRUE(w.simAnalytics().isCohortMenuOpen());
  EXPECT_FALSE(w.simAnalytics().pickedCohort().has_value());
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].level, LogLevel::Warning);
  EXPECT_NE(log.entries()[0].text.find("\"rotatingcameraonwin\""), std::string::npos);
}

}  // namespace
}  // namespace ink
