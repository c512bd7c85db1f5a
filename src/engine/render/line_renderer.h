#pragma once

#include <vector>

#include "engine/core/component_t.h"
#include "engine/core/math.h"
#include "engine/render/color_target.h"

namespace ink {

/// A polyline through world points, drawn as a blended strip of the given width that turns to
/// face the camera.
class LineRenderer : public ComponentT<LineRenderer>, public ColorTarget {
 public:
  static constexpr const char* kTypeName = "LineRenderer";
  static void describe(Fields<LineRenderer>& f);

  const std::vector<Vec3>& positions() const { return points_; }
  int positionCount() const { return static_cast<int>(points_.size()); }
  void setPositions(std::vector<Vec3> points) { points_ = std::move(points); }
  void addPosition(const Vec3& p) { points_.push_back(p); }
  void clear() { points_.clear(); }

  float width() const { return width_; }
  void setWidth(float w) { width_ = w; }
  Color color() const override { return color_; }
  void setColor(Color c) override { color_ = c; }
  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int o) { sortingOrder_ = o; }

 private:
  std::vector<Vec3> points_;
  float width_ = 0.1f;
  Color color_;
  int sortingOrder_ = 0;
};

}  // namespace ink
