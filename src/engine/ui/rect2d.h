#pragma once

#include "engine/core/math.h"

namespace ink {

/// An axis-aligned rectangle: position of its minimum corner and its size. Which way y points
/// depends on the space it lives in (up in a RectTransform's local space, down on the screen).
struct Rect2D {
  float x = 0, y = 0, width = 0, height = 0;

  static Rect2D fromMinMax(Vec2 min, Vec2 max) {
    return {min.x, min.y, max.x - min.x, max.y - min.y};
  }
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// Minimum edges inclusive, maximum edges exclusive, so neighbours sharing an edge never
  /// both claim a point.
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < xMax() && p.y < yMax(); }

  friend bool operator==(const Rect2D&, const Rect2D&) = default;
};

}  // namespace ink
