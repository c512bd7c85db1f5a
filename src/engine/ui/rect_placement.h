#pragma once

#include "engine/core/affine2d.h"
#include "engine/ui/rect2d.h"

namespace ink {

/// Where a UI rectangle ended up: the rectangle in its own local space (y up, origin at its
/// pivot) and the map from that space to the screen (pixels, origin top left, y down).
struct RectPlacement {
  Rect2D rect;
  Affine2D toScreen;
};

/// The whole screen as a parent for rectangles outside any canvas: one unit per pixel, origin
/// at the centre, y up.
RectPlacement screenPlacement(Vec2 screenSize);

}  // namespace ink
