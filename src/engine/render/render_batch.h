#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "engine/core/image.h"
#include "engine/core/math.h"
#include "engine/render/mesh_data.h"

namespace ink {

struct Particle;

/// Vertex of opaque lit geometry, in world space.
struct LitVertex {
  Vec3 position;
  Vec3 normal;
  Color color;
};

/// Vertex of blended textured geometry, in world space (or screen pixels for overlays).
struct SpriteVertex {
  Vec3 position;
  Vec2 uv;
  Color color;
};

/// A mesh moved into world space, normals kept perpendicular under any scale.
void appendMesh(std::vector<LitVertex>& out, const MeshData& mesh, const Mat4& model, Color color);

/// Two triangles over corners in the order top left, top right, bottom right, bottom left.
void appendQuad(std::vector<SpriteVertex>& out, const Vec3 (&corners)[4], const Vec2 (&uv)[4],
                Color color);

/// A strip of the given width along the points, turned about each point's tangent to face the
/// viewer. toViewer gives the direction from a point towards the camera.
template <class ToViewer>
void appendLine(std::vector<SpriteVertex>& out, std::span<const Vec3> points, float width,
                Color color, ToViewer&& toViewer);

/// Camera-facing squares, fading out over each particle's lifetime.
void appendParticles(std::vector<SpriteVertex>& out, std::span<const Particle> particles,
                     const Vec3& cameraRight, const Vec3& cameraUp);

/// Something blended, waiting to be sorted: farther first, then lower sorting order, then in
/// the order found.
struct BlendedItem {
  float distance = 0;
  int sortingOrder = 0;
  int sequence = 0;
  ImagePtr image;
  size_t first = 0, count = 0;  ///< Vertex range in the unsorted buffer.
};

void sortBackToFront(std::vector<BlendedItem>& items);

/// Draw order of a set of blended items: vertices rearranged in sorted order and the runs that
/// can go in one draw call (consecutive items with the same image).
struct BlendedRun {
  ImagePtr image;
  size_t first = 0, count = 0;
};
void orderBlended(std::vector<BlendedItem>& items, const std::vector<SpriteVertex>& unsorted,
                  std::vector<SpriteVertex>& sorted, std::vector<BlendedRun>& runs);

// ---

template <class ToViewer>
void appendLine(std::vector<SpriteVertex>& out, std::span<const Vec3> input, float width,
                Color color, ToViewer&& toViewer) {
  // Repeated points have no direction; drop them.
  std::vector<Vec3> pts;
  pts.reserve(input.size());
  for (const Vec3& p : input)
    if (pts.empty() || glm::length(p - pts.back()) > 1e-6f) pts.push_back(p);
  if (pts.size() < 2 || width <= 0) return;
  std::vector<Vec3> side(pts.size());
  Vec3 last{0, 1, 0};
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vec3 a = pts[i > 0 ? i - 1 : 0], b = pts[i + 1 < pts.size() ? i + 1 : i];
    const Vec3 tangent = glm::normalize(b - a);
    Vec3 s = glm::cross(tangent, toViewer(pts[i]));
    const float len = glm::length(s);
    // Looking straight down the line: keep the previous side so the strip does not flip.
    s = len > 1e-6f ? s / len : last;
    last = s;
    // Mitre: widen at a bend so that both segments keep their width, up to twice.
    float mitre = 1;
    if (i > 0) {
      const Vec3 n = glm::cross(glm::normalize(pts[i] - pts[i - 1]), toViewer(pts[i]));
      const float nl = glm::length(n);
      if (nl > 1e-6f) mitre = 1 / std::max(std::abs(glm::dot(s, n / nl)), 0.5f);
    }
    side[i] = s * (width * 0.5f * mitre);
  }
  const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const Vec3 corners[4] = {pts[i] + side[i], pts[i + 1] + side[i + 1], pts[i + 1] - side[i + 1],
                             pts[i] - side[i]};
    appendQuad(out, corners, uv, color);
  }
}

}  // namespace ink
