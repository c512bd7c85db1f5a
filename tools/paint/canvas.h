// Pictures drawn from signed distance fields, shared by the content generators: a canvas in
// unit coordinates that blends antialiased shapes, and the distance functions of a few shapes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/image_io.h"

namespace paint {

constexpr float kPi = 3.14159265f;

struct Rgba {
  float r, g, b, a;
};

inline Rgba mix(Rgba x, Rgba y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
          x.a + (y.a - x.a) * t};
}
inline Rgba shade(Rgba c, float f) {
  return {std::clamp(c.r * f, 0.0f, 1.0f), std::clamp(c.g * f, 0.0f, 1.0f),
          std::clamp(c.b * f, 0.0f, 1.0f), c.a};
}

// A canvas in unit coordinates: x and y from -1 to 1, y up.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h), Rgba{0, 0, 0, 0}) {}

  // Fills where sdf < 0 with colour(x, y), blending over what is there.
  void fill(const std::function<float(float, float)>& sdf,
            const std::function<Rgba(float, float)>& colour) {
    const float aa = 2.0f / static_cast<float>(std::min(w_, h_));
    for (int j = 0; j < h_; ++j)
      for (int i = 0; i < w_; ++i) {
        const float x = (i + 0.5f) / w_ * 2 - 1;
        const float y = 1 - (j + 0.5f) / h_ * 2;
        const float d = sdf(x * aspect(), y);
        const float cover = std::clamp(0.5f - d / aa, 0.0f, 1.0f);
        if (cover <= 0) continue;
        Rgba c = colour(x, y);
        c.a *= cover;
        Rgba& p = px_[static_cast<size_t>(j * w_ + i)];
        const float a = c.a + p.a * (1 - c.a);
        if (a <= 0) continue;
        p = {(c.r * c.a + p.r * p.a * (1 - c.a)) / a, (c.g * c.a + p.g * p.a * (1 - c.a)) / a,
             (c.b * c.a + p.b * p.a * (1 - c.a)) / a, a};
      }
  }
  void fill(const std::function<float(float, float)>& sdf, Rgba c) {
    fill(sdf, [c](float, float) { return c; });
  }
  float aspect() const { return static_cast<float>(w_) / static_cast<float>(h_); }

  /// The picture in 8-bit RGBA, rows from the top.
  ink::Image image() const {
    ink::Image img;
    img.width = w_;
    img.height = h_;
    img.rgba.reserve(px_.size() * 4);
    for (const Rgba& p : px_)
      for (float v : {p.r, p.g, p.b, p.a})
        img.rgba.push_back(static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)));
    return img;
  }

  /// Writes the picture as a PNG; a failure is printed naming the file.
  bool save(const std::filesystem::path& file) const {
    std::string error;
    if (!ink::writePng(file, image(), error)) {
      std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
      return false;
    }
    return true;
  }

 private:
  int w_, h_;
  std::vector<Rgba> px_;
};

// Distance functions.
// The distance to the segment from (ax, ay) to (bx, by), less half its width.
inline float stroke(float x, float y, float ax, float ay, float bx, float by, float width) {
  const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(px - dx * t, py - dy * t) - width / 2;
}
inline float circle(float x, float y, float cx, float cy, float r) {
  return std::hypot(x - cx, y - cy) - r;
}
inline float box(float x, float y, float cx, float cy, float hw, float hh, float round = 0) {
  const float qx = std::fabs(x - cx) - hw + round, qy = std::fabs(y - cy) - hh + round;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
         round;
}
// Regular polygon or star: n points, inner radius ratio k (1 = polygon).
inline float star(float x, float y, float cx, float cy, float r, int n, float k, float rot = 0) {
  const float a = std::atan2(x - cx, y - cy) - rot;
  const float seg = 2 * kPi / static_cast<float>(n);
  float t = std::fmod(a + seg * 100.5f, seg) / seg;  // 0..1 across one point
  t = std::fabs(t - 0.5f) * 2;                       // 0 at a tip, 1 between tips
  const float edge = r * (k + (1 - k) * (1 - t));
  return (std::hypot(x - cx, y - cy) - edge) * (0.6f + 0.4f * k);
}
// Regular polygon with n sides and apothem r.
inline float polygon(float x, float y, float cx, float cy, float r, int n, float rot = 0) {
  float d = -1e9f;
  for (int i = 0; i < n; ++i) {
    const float a = rot + 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    d = std::max(d, (x - cx) * std::sin(a) + (y - cy) * std::cos(a) - r);
  }
  return d;
}

}  // namespace paint
