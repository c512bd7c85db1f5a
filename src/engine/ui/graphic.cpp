/*
 * Builds the quads that graphics draw and mixes their colour with the tint and the walk's alpha.
 */
#include "engine/ui/graphic.h"

#include <cmath>

namespace ink {

Color Graphic::modulate(Color c, const UiNode& node) const {
  const Color& t = tint_.value;
  return {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a * node.alpha};
}

Quad2D Graphic::quad(const Affine2D& m, const Rect2D& r, Color color, ImagePtr image,
                     const Rect2D& uv, bool snap) {
  Quad2D q;
  q.corners[0] = m.apply({r.xMin(), r.yMax()});
  q.corners[1] = m.apply({r.xMax(), r.yMax()});
  q.corners[2] = m.apply({r.xMax(), r.yMin()});
  q.corners[3] = m.apply({r.xMin(), r.yMin()});
  if (snap && m.isAxisAligned()) {
    // One shift, taken from corner 0, moves all four, so the size is kept: with corners at x 10.3
    // and 50.8 they land on 10 and 50.5.
    const Vec2 shift = glm::round(q.corners[0]) - q.corners[0];
    for (Vec2& c : q.corners)
      c += shift;
  }
  q.uv[0] = {uv.xMin(), uv.yMin()};
  q.uv[1] = {uv.xMax(), uv.yMin()};
  q.uv[2] = {uv.xMax(), uv.yMax()};
  q.uv[3] = {uv.xMin(), uv.yMax()};
  q.color = color;
  q.image = std::move(image);
  return q;
}

}  // namespace ink
