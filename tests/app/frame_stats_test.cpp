/*
 * Checks the frame statistics at two levels. Known frame times go into a fresh FrameStats and the
 * whole printed line is compared, then the real executable runs headless and its standard output
 * must be that same kind of line. Real timings vary, so the second test fixes only the frame count
 * and the shape of the other figures.
 */
#include "app/frame_stats.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "game_output.h"
#include "support/temp_dir.h"

namespace ink::app {
namespace {

TEST(FrameStats, LineGivesNearestRankFiguresAndNoneForWhatWasNotReached) {
  struct Case {
    const char* name;
    std::vector<double> frames;
    std::optional<double> firstGame;
    const char* line;
  };
  // 4.25 is exact in binary, so one decimal is a true tie, and the expected 4.2 is the
  // round-to-even result.
  const Case cases[] = {
      {"none yet",
       {},
       std::nullopt,
       "frame stats: frames 0, median none, p95 none, max none, first game frame none, "
       "peak rss 12 MB"},
      {"one frame",
       {4.25},
       180,
       "frame stats: frames 1, median 4.2 ms, p95 4.2 ms, max 4.2 ms, first game frame 180.0 ms, "
       "peak rss 12 MB"},
      // Out of order: 1 to 20 ms; the 95th of 20 is the 19th, the median the 10th.
      {"twenty",
       {20, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
       42.5,
       "frame stats: frames 20, median 10.0 ms, p95 19.0 ms, max 20.0 ms, first game frame "
       "42.5 ms, peak rss 12 MB"},
  };
  for (const Case& c : cases) {
    FrameStats stats;
    for (double ms : c.frames)
      stats.add(ms);
    if (c.firstGame) {
      stats.firstGameFrame(*c.firstGame);
      stats.firstGameFrame(999);  // a later Game frame changes nothing
    }
    EXPECT_EQ(stats.line(12.4), c.line) << c.name;
  }
}

TEST(FrameStats, TheGamePrintsItsLineAtQuit) {
  test::TempDir d;
  const auto [code, text] =
      test::gameOutput("--headless --frames 90 --frame-stats --data-dir " + d.path().string());
  EXPECT_EQ(code, 0);
  // The loader hands over to the Game scene within the 90 frames.
  static const std::regex line(
      "frame stats: frames 90, median [0-9.]+ ms, p95 [0-9.]+ ms, max [0-9.]+ ms, first game "
      "frame [0-9.]+ ms, peak rss [1-9][0-9]* MB\n");
  // regex_match must cover the whole text, so anything else printed to standard output fails this
  // too.
  EXPECT_TRUE(std::regex_match(text, line)) << text;
  EXPECT_GT(FrameStats::msSinceProcessStart().value_or(-1), 0);
}

}  // namespace
}  // namespace ink::app
