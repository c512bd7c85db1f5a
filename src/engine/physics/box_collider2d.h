#pragma once

#include <string>
#include <vector>

#include "engine/core/component_t.h"
#include "engine/physics/collider2d.h"

namespace ink {

/// A rectangle of `size` around the offset.
class BoxCollider2D : public ComponentT<BoxCollider2D, Collider2D> {
 public:
  static constexpr const char* kTypeName = "BoxCollider2D";
  static void describe(Fields<BoxCollider2D>& f);

  /// Width and height in metres, in the object's space (before its scale).
  Vec2 size() const { return size_; }
  void setSize(const Vec2& size);

 protected:
  bool makeShapes(const Affine2D& toBody, std::vector<Shape2D>& out,
                  std::string& error) const override;

 private:
  Vec2 size_{1, 1};
};

}  // namespace ink
