#pragma once

#include <cstdint>

#include "engine/core/affine2d.h"
#include "engine/ui/rect2d.h"

namespace ink {

/// Where a UI rectangle ended up: the rectangle in its own local space (y up, origin at its
/// pivot) and the map from that space to the screen (pixels, origin top left, y down).
struct RectPlacement {
  Rect2D rect;
  Affine2D toScreen;
};

/// A placement the UI keeps, with its revision: one UI hands out each revision once, so a
/// rectangle placed from its parent's revision is current for as long as that revision is.
/// Revision 0 is never handed out.
struct PlacedRect {
  RectPlacement placement;
  uint64_t revision = 0;
};

/// The whole screen as a parent for rectangles outside any canvas: one unit per pixel, origin
/// at the centre, y up.
RectPlacement screenPlacement(Vec2 screenSize);

}  // namespace ink
