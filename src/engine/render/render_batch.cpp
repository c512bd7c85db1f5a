/*
 * Turns meshes, quads and particles into flat triangle lists and puts blended items in drawing
 * order. The append functions add to the end of the caller's buffer, so the caller can note its
 * size before and after to get an item's vertex range. orderBlended() then copies those ranges in
 * sorted order and groups them into runs.
 */
#include "engine/render/render_batch.h"

#include <algorithm>

#include "engine/render/particle_system.h"

namespace ink {

void appendMesh(std::vector<LitVertex>& out, const MeshData& mesh, const Mat4& model, Color color) {
  // The inverse transpose keeps normals perpendicular under uneven scale: a stretch of 2 in x
  // scales a normal's x by 0.5. Lengths change, hence the normalising below.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
  out.reserve(out.size() + mesh.positions.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vec3 p = Vec3(model * Vec4(mesh.positions[i], 1));
    Vec3 n = normalMatrix * mesh.normals[i];
    const float len = glm::length(n);
    n = len > 0 ? n / len : Vec3(0, 0, -1);
    out.push_back({p, n, color});
  }
}

void appendQuad(std::vector<SpriteVertex>& out, const Vec3 (&c)[4], const Vec2 (&uv)[4],
                Color color) {
  for (int i : {0, 1, 2, 0, 2, 3})
    out.push_back({c[i], uv[i], color});
}

void appendParticles(std::vector<SpriteVertex>& out, std::span<const Particle> particles,
                     const Vec3& right, const Vec3& up) {
  const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  out.reserve(out.size() + particles.size() * 6);
  for (const Particle& p : particles) {
    const Vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
    const Vec3 corners[4] = {p.position - r + u, p.position + r + u, p.position + r - u,
                             p.position - r - u};
    Color c = p.color;
    // Fades in a straight line: at age 0.25 of a lifetime of 1, three quarters of the alpha is
    // left.
    c.a *= std::clamp(1 - p.age / p.lifetime, 0.0f, 1.0f);
    appendQuad(out, corners, uv, c);
  }
}

void sortBackToFront(std::vector<BlendedItem>& items) {
  std::sort(items.begin(), items.end(), [](const BlendedItem& a, const BlendedItem& b) {
    if (a.distance != b.distance) return a.distance > b.distance;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    // std::sort may reorder equals; the sequence settles ties so that the order does not flicker
    // between frames.
    return a.sequence < b.sequence;
  });
}

// Sorts items in place; sorted must be another vector than unsorted, since it is cleared before
// the copying.
void orderBlended(std::vector<BlendedItem>& items, const std::vector<SpriteVertex>& unsorted,
                  std::vector<SpriteVertex>& sorted, std::vector<BlendedRun>& runs) {
  sortBackToFront(items);
  sorted.clear();
  runs.clear();
  for (const BlendedItem& item : items) {
    if (item.count == 0) continue;
    // Only neighbours merge: six-vertex items with images A, A, B, A give runs of 12, 6 and 6
    // vertices, because joining the last A would break the depth order.
    if (runs.empty() || runs.back().image != item.image)
      runs.push_back({item.image, sorted.size(), 0});
    sorted.insert(sorted.end(), unsorted.begin() + static_cast<std::ptrdiff_t>(item.first),
                  unsorted.begin() + static_cast<std::ptrdiff_t>(item.first + item.count));
    runs.back().count += item.count;
  }
}

}  // namespace ink
