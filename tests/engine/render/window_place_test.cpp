/*
 * Checks how a remembered window rectangle is fitted to the displays present now, and how it is
 * turned into text and back. Places that can't be used give nullopt, and unreadable text gives an
 * error message.
 */
#include "engine/render/window_place.h"

#include <gtest/gtest.h>

namespace ink {
namespace {

// Two displays side by side: 1920x1080 at the origin, 1280x1024 to its right.
const std::vector<PixelRect> kDisplays = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};

TEST(WindowPlace, AKeptPlaceIsUsedWhereItStillShows) {
  struct Case {
    const char* name;
    WindowPlace kept;
    std::optional<WindowPlace> used;
  };
  // The second display ends at 1920 + 1280 = 3200, so x = 3150 is pulled back to 3100, leaving 100
  // pixels showing. Only what doesn't fit changes: the too-tall window keeps its width and
  // position.
  const Case cases[] = {
      {"on the first display", {100, 40, 540, 960}, WindowPlace{100, 40, 540, 960}},
      {"on the second display", {2000, 20, 540, 960}, WindowPlace{2000, 20, 540, 960}},
      {"mostly off the right edge: pulled back so a grip shows",
       {3150, 10, 540, 960},
       WindowPlace{3100, 10, 540, 960}},
      {"above the top: its title bar brought down",
       {100, -300, 540, 960},
       WindowPlace{100, 0, 540, 960}},
      {"taller than its display: shrunk to it",
       {2000, 0, 540, 1500},
       WindowPlace{2000, 0, 540, 1024}},
      {"on a display that is gone", {5000, 0, 540, 960}, std::nullopt},
      {"no size", {100, 40, 0, 960}, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(placeOnDisplays(c.kept, kDisplays), c.used) << c.name;
}

TEST(WindowPlace, StoredTextReadsBackAndBadTextSaysWhy) {
  // A negative x must survive the round trip, as a window may hang off the left edge.
  const WindowPlace p{-20, 35, 400, 700};
  std::string error;
  EXPECT_EQ(readWindowPlace(windowPlaceText(p), error), p) << error;

  struct Case {
    const char* text;
    const char* error;
  };
  // Each error is a fragment the message must contain. The empty one matches any text, so for the
  // array only the check for a non-empty message counts.
  const Case cases[] = {
      {"{\"x\":1,\"y\":2,\"width\":3", "at"},
      {"{\"x\":1,\"y\":2,\"width\":3}", "height"},
      {"{\"x\":1,\"y\":2,\"width\":\"wide\",\"height\":4}", "width"},
      {"[1,2,3,4]", ""},
  };
  for (const Case& c : cases) {
    // Cleared so that a message from the case before can't satisfy the checks.
    error.clear();
    EXPECT_FALSE(readWindowPlace(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
    EXPECT_FALSE(error.empty()) << c.text;
  }
}

}  // namespace
}  // namespace ink
