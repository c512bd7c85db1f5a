#pragma once

#include "engine/core/math.h"

namespace ink {

/// A rectangle in pixels, origin top left.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

/// The largest rectangle of the logical screen's aspect that fits centred in a window, with
/// bars left and right or above and below.
PixelRect fitLetterbox(int windowWidth, int windowHeight, int logicalWidth, int logicalHeight);

/// A window point (top-left origin) in logical screen pixels (top-left origin, as Input wants),
/// clamped to the screen.
Vec2 windowToLogical(Vec2 windowPoint, const PixelRect& box, int logicalWidth, int logicalHeight);

}  // namespace ink
