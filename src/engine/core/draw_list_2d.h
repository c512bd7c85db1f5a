#pragma once

#include <vector>

#include "engine/core/image.h"
#include "engine/core/math.h"

namespace ink {

/// One screen-space quad: corners in screen pixels (origin top left, y down), in the order top
/// left, top right, bottom right, bottom left; texture coordinates likewise (0,0 top left).
/// Without an image the quad is filled with the colour; with one the image is tinted by it.
struct Quad2D {
  Vec2 corners[4];
  Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  Color color;
  ImagePtr image;

  /// An axis-aligned rectangle from (x0, y0) at the top left to (x1, y1).
  static Quad2D rect(float x0, float y0, float x1, float y1, Color color, ImagePtr image = {}) {
    Quad2D q;
    q.corners[0] = {x0, y0};
    q.corners[1] = {x1, y0};
    q.corners[2] = {x1, y1};
    q.corners[3] = {x0, y1};
    q.color = color;
    q.image = std::move(image);
    return q;
  }
};

/// Quads in painter's order (later ones drawn over earlier ones).
struct DrawList2D {
  std::vector<Quad2D> quads;
  void clear() { quads.clear(); }
};

/// Something that draws over the 3D scene in screen space (the user interface, ad overlays).
/// The renderer asks each source it knows, in order, once per frame.
class Overlay2D {
 public:
  virtual ~Overlay2D() = default;
  virtual void collectOverlay(DrawList2D& out, int screenWidth, int screenHeight) = 0;
};

}  // namespace ink
