/*
 * Fits a remembered window place to the displays present now, and converts places to and from JSON
 * text.
 */
#include "engine/render/window_place.h"

#include <algorithm>

#include "engine/base/json_record.h"

namespace ink {

namespace {
// Length shared by two ranges, 0 when they only touch or lie apart.
int overlap(int a0, int a1, int b0, int b1) {
  return std::max(0, std::min(a1, b1) - std::max(a0, b0));
}
}  // namespace

std::optional<WindowPlace> placeOnDisplays(const WindowPlace& kept,
                                           const std::vector<PixelRect>& displays) {
  if (kept.width <= 0 || kept.height <= 0) return std::nullopt;
  const PixelRect* best = nullptr;
  long bestArea = 0;
  for (const PixelRect& d : displays) {
    const long area = static_cast<long>(overlap(kept.x, kept.x + kept.width, d.x, d.x + d.width)) *
                      overlap(kept.y, kept.y + kept.height, d.y, d.y + d.height);
    // Strictly greater, so the first display wins a tie and one with no overlap is never chosen.
    if (area > bestArea) best = &d, bestArea = area;
  }
  if (!best) return std::nullopt;
  WindowPlace p = kept;
  p.width = std::min(p.width, best->width);
  p.height = std::min(p.height, best->height);
  // Enough of it on the display to be grabbed and moved; the title bar above all.
  const int margin = std::min({kMinVisible, p.width, p.height});
  // With width 540, x 1900 and a 1920 wide display at 0, the range is -440 to 1820, so x becomes
  // 1820. Shrinking first keeps the lower bound from passing the upper one.
  p.x = std::clamp(p.x, best->x - p.width + margin, best->x + best->width - margin);
  // The top edge may not go above the display, unlike the sides, which may hang over.
  p.y = std::clamp(p.y, best->y, best->y + best->height - margin);
  return p;
}

void WindowPlace::describe(Fields<WindowPlace>& f) {
  f("x", &WindowPlace::x)("y", &WindowPlace::y)("width", &WindowPlace::width)("height",
                                                                              &WindowPlace::height);
}

std::string windowPlaceText(const WindowPlace& p) {
  return json::dump(p) + "\n";
}

std::optional<WindowPlace> readWindowPlace(std::string_view text, std::string& error) {
  json::ParseResult<WindowPlace> parsed = json::parse<WindowPlace>(text);
  if (!parsed.value) {
    error = parsed.error;
    return std::nullopt;
  }
  // Text can parse and still lack members; the first one missing is reported.
  if (!parsed.missing.empty()) {
    error = "member \"" + parsed.missing.front() + "\" is missing";
    return std::nullopt;
  }
  return parsed.value;
}

}  // namespace ink
