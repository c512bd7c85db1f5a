/*
 * Fits the logical screen into a window and maps window points back through that fit:
 * windowToLogical expects the rectangle fitLetterbox gave for the same logical size.
 */
#include "engine/render/letterbox.h"

#include <algorithm>
#include <cmath>

namespace ink {

PixelRect fitLetterbox(int windowWidth, int windowHeight, int logicalWidth, int logicalHeight) {
  if (windowWidth <= 0 || windowHeight <= 0 || logicalWidth <= 0 || logicalHeight <= 0) return {};
  // Compare aspects in integers so an exact fit has no bar at all.
  const long long lhs = static_cast<long long>(windowWidth) * logicalHeight;
  const long long rhs = static_cast<long long>(windowHeight) * logicalWidth;
  PixelRect r;
  // A 1920 x 1080 window with a 1080 x 1920 screen gives 3686400 > 1166400: full height, width
  // 1166400 / 1920 = 607 rounded down, x = 656.
  if (lhs > rhs) {
    r.height = windowHeight;
    r.width = static_cast<int>(rhs / logicalHeight);
  } else {
    r.width = windowWidth;
    r.height = static_cast<int>(lhs / logicalWidth);
  }
  r.x = (windowWidth - r.width) / 2;
  r.y = (windowHeight - r.height) / 2;
  return r;
}

Vec2 windowToLogical(Vec2 p, const PixelRect& box, int logicalWidth, int logicalHeight) {
  // fitLetterbox returns an empty box for non-positive sizes, which would mean dividing by zero
  // below.
  if (box.width <= 0 || box.height <= 0) return {0, 0};
  const float x = (p.x - static_cast<float>(box.x)) * logicalWidth / box.width;
  const float y = (p.y - static_cast<float>(box.y)) * logicalHeight / box.height;
  return {std::clamp(x, 0.0f, static_cast<float>(logicalWidth)),
          std::clamp(y, 0.0f, static_cast<float>(logicalHeight))};
}

}  // namespace ink
