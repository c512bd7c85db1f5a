/*
 * Turns outlines and circles into Box2D shapes in a body's frame. addOutline() maps the points,
 * merges near duplicates, makes the winding counter-clockwise and drops straight-edge points, then
 * emits one convex polygon or cuts the outline into triangles. The order matters, since the
 * convexity and ear tests take a left turn for a convex corner. Inputs below the size limits add
 * nothing to the output. checkOutline() names what is wrong with an outline, but in the points'
 * own units, before any mapping.
 */
#include "engine/physics/shape_builder.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_common.h>

namespace ink {
namespace {

// Box2D welds points closer than half a slop and rejects slivers; stay clear of both.
constexpr float kMinEdge = b2_linearSlop;
constexpr float kMinArea = b2_linearSlop * b2_linearSlop;

float cross(const Vec2& a, const Vec2& b) {
  return a.x * b.y - a.y * b.x;
}

// Shoelace sum, positive for counter-clockwise: the unit square from the origin gives (0 + 1 + 1 +
// 0) / 2 = 1.
float signedArea(std::span<const Vec2> p) {
  float a = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i)
    a += cross(p[i], p[(i + 1) % n]);
  return a * 0.5f;
}

// Drops points that sit on top of their neighbour.
void weld(std::vector<Vec2>& p) {
  std::vector<Vec2> out;
  out.reserve(p.size());
  for (const Vec2& v : p)
    if (out.empty() || glm::length(v - out.back()) >= kMinEdge) out.push_back(v);
  // The outline closes on itself, so an end point that repeats the start goes as well.
  while (out.size() > 1 && glm::length(out.front() - out.back()) < kMinEdge)
    out.pop_back();
  p.swap(out);
}

// Drops points in the middle of a straight edge; they make zero-area ears.
void dropCollinear(std::vector<Vec2>& p) {
  bool changed = true;
  while (changed && p.size() > 3) {
    changed = false;
    // An erase moves the next point into slot i and the loop steps past it; a further pass of the
    // outer loop catches it.
    for (size_t i = 0; i < p.size() && p.size() > 3; ++i) {
      const Vec2& a = p[(i + p.size() - 1) % p.size()];
      const Vec2& b = p[i];
      const Vec2& c = p[(i + 1) % p.size()];
      if (std::abs(cross(b - a, c - b)) <= kMinArea * 0.5f) {
        p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
      }
    }
  }
}

bool isConvex(const std::vector<Vec2>& p) {
  for (size_t i = 0, n = p.size(); i < n; ++i)
    if (cross(p[(i + 1) % n] - p[i], p[(i + 2) % n] - p[(i + 1) % n]) <= 0) return false;
  return true;
}

// Proper crossings only: a shared end or a touch makes one product zero and does not count.
bool segmentsCross(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
  const float d1 = cross(b - a, c - a), d2 = cross(b - a, d - a);
  const float d3 = cross(d - c, a - c), d4 = cross(d - c, b - c);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 &&
         d4 != 0;
}

// Takes a counter-clockwise triangle; points on its edges count as inside, so a vertex on the cut
// line blocks the ear.
bool inTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
  return cross(b - a, p - a) >= 0 && cross(c - b, p - b) >= 0 && cross(a - c, p - c) >= 0;
}

// Callers pass at most b2_maxPolygonVertices points, the size of v.
void addPolygon(std::span<const Vec2> p, std::vector<Shape2D>& out) {
  b2Vec2 v[b2_maxPolygonVertices];
  for (size_t i = 0; i < p.size(); ++i)
    v[i] = toB2(p[i]);
  b2PolygonShape s;
  s.Set(v, static_cast<int32>(p.size()));
  out.emplace_back(s);
}

// Ear clipping over a counter-clockwise outline without crossings.
void addTriangles(std::vector<Vec2> p, std::vector<Shape2D>& out) {
  while (p.size() > 3) {
    const size_t n = p.size();
    bool clipped = false;
    for (size_t i = 0; i < n; ++i) {
      const Vec2& a = p[(i + n - 1) % n];
      const Vec2& b = p[i];
      const Vec2& c = p[(i + 1) % n];
      if (cross(b - a, c - b) <= 0) continue;
      bool empty = true;
      for (size_t j = 0; j < n && empty; ++j) {
        if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
        if (inTriangle(p[j], a, b, c)) empty = false;
      }
      if (!empty) continue;
      // A sliver is cut off without being emitted, so the loop still moves on.
      if (std::abs(cross(b - a, c - a)) * 0.5f >= kMinArea) {
        const Vec2 tri[3] = {a, b, c};
        addPolygon(tri, out);
      }
      // a, b and c refer into p, so the triangle is copied out before this and the scan starts
      // over after it.
      p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) return;  // only a crossing outline has no ear
  }
  if (std::abs(signedArea(p)) >= kMinArea) addPolygon(p, out);
}

}  // namespace

const char* outlineProblemText(OutlineProblem p) {
  switch (p) {
    case OutlineProblem::None:
      return "fine";
    case OutlineProblem::TooFewPoints:
      return "needs at least 3 distinct points";
    case OutlineProblem::NoArea:
      return "its points enclose no area";
    case OutlineProblem::CrossesItself:
      return "its outline crosses itself";
  }
  return "unknown problem";
}

OutlineProblem checkOutline(std::span<const Vec2> points) {
  std::vector<Vec2> p(points.begin(), points.end());
  weld(p);
  if (p.size() < 3) return OutlineProblem::TooFewPoints;
  const size_t n = p.size();
  // Crossings are tested before area because the lobes of a bow tie cancel: (0, 0), (2, 2), (2,
  // 0), (0, 2) sums to zero.
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
      if (segmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n]))
        return OutlineProblem::CrossesItself;
    }
  if (std::abs(signedArea(p)) < kMinArea) return OutlineProblem::NoArea;
  return OutlineProblem::None;
}

void addOutline(std::span<const Vec2> points, const Affine2D& toBody, std::vector<Shape2D>& out) {
  // Points are mapped before any test, so the limits hold for the size the shape has on the body.
  std::vector<Vec2> p;
  p.reserve(points.size());
  for (const Vec2& v : points)
    p.push_back(toBody.apply(v));
  weld(p);
  if (p.size() < 3) return;
  const float area = signedArea(p);
  if (std::abs(area) < kMinArea) return;
  // A mirrored map (or a clockwise outline) turns the winding round; Box2D wants it
  // counter-clockwise.
  if (area < 0) std::reverse(p.begin(), p.end());
  dropCollinear(p);
  if (p.size() <= static_cast<size_t>(b2_maxPolygonVertices) && isConvex(p)) {
    addPolygon(p, out);
    return;
  }
  addTriangles(std::move(p), out);
}

void addCircle(const Vec2& center, float radius, const Affine2D& toBody,
               std::vector<Shape2D>& out) {
  // Box2D circles cannot be ellipses, so the longer axis wins: radius 0.5 under a scale of 2 by 3
  // becomes 1.5.
  const float r = radius * std::max(glm::length(toBody.x), glm::length(toBody.y));
  // The negation also turns away NaN.
  if (!(r >= kMinEdge)) return;
  b2CircleShape s;
  s.m_p = toB2(toBody.apply(center));
  s.m_radius = r;
  out.emplace_back(s);
}

}  // namespace ink
