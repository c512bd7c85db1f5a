#pragma once

#include <span>
#include <variant>
#include <vector>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include "engine/core/affine2d.h"
#include "engine/physics/b2_convert.h"

namespace ink {

/// A shape ready to become a fixture.
using Shape2D = std::variant<b2PolygonShape, b2CircleShape>;

inline b2Shape& asShape(Shape2D& s) {
  return std::visit([](auto& v) -> b2Shape& { return v; }, s);
}

/// Why an outline cannot be a shape.
enum class OutlineProblem { None, TooFewPoints, NoArea, CrossesItself };

/// Text for a problem, for messages ("needs at least 3 distinct points", ...).
const char* outlineProblemText(OutlineProblem p);

/// Checks an outline in its own space: distinct points, some area, no crossing edges.
OutlineProblem checkOutline(std::span<const Vec2> points);

/// Maps an outline (either winding, metres in object space) into body space and appends convex
/// shapes for it: one polygon when it is convex and small enough, else triangles. Appends nothing
/// when the map squashes it flat (a zero scale); the outline itself should have passed
/// checkOutline.
void addOutline(std::span<const Vec2> points, const Affine2D& toBody, std::vector<Shape2D>& out);

/// Appends a circle (centre and radius in metres, object space) mapped into body space; its
/// radius grows with the larger axis scale.
void addCircle(const Vec2& center, float radius, const Affine2D& toBody, std::vector<Shape2D>& out);

}  // namespace ink
