#pragma once

#include <cmath>
#include <optional>

#include "engine/core/math.h"

namespace ink {

/// A 2D affine map: p -> x * p.x + y * p.y + origin. Carries UI rectangles to the screen and
/// collider outlines from their object's space into their body's.
struct Affine2D {
  Vec2 x{1, 0};
  Vec2 y{0, 1};
  Vec2 origin{0, 0};

  static Affine2D translation(Vec2 t) { return {{1, 0}, {0, 1}, t}; }
  static Affine2D scaling(Vec2 s) { return {{s.x, 0}, {0, s.y}, {0, 0}}; }
  static Affine2D rotation(float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {{c, s}, {-s, c}, {0, 0}};
  }

  Vec2 apply(Vec2 p) const { return x * p.x + y * p.y + origin; }
  Vec2 applyVector(Vec2 v) const { return x * v.x + y * v.y; }
  float determinant() const { return x.x * y.y - y.x * x.y; }
  /// No rotation or shear: rectangles stay axis-aligned.
  bool isAxisAligned() const { return x.y == 0 && y.x == 0; }
  /// Every coefficient within eps of the other map's.
  bool nearlyEqual(const Affine2D& o, float eps) const {
    auto close = [eps](Vec2 a, Vec2 b) {
      return std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps;
    };
    return close(x, o.x) && close(y, o.y) && close(origin, o.origin);
  }

  /// The map undoing this one; none when it collapses the plane (a zero scale).
  std::optional<Affine2D> inverse() const {
    const float d = determinant();
    if (!std::isfinite(d) || std::fabs(d) < 1e-12f) return std::nullopt;
    Affine2D inv{{y.y / d, -x.y / d}, {-y.x / d, x.x / d}, {0, 0}};
    inv.origin = -inv.applyVector(origin);
    return inv;
  }

  /// a after b.
  friend Affine2D operator*(const Affine2D& a, const Affine2D& b) {
    return {a.applyVector(b.x), a.applyVector(b.y), a.apply(b.origin)};
  }
};

}  // namespace ink
