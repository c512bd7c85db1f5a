/*
 * Builds the vertex lists of the built-in shapes and hands them out by kind. The make functions
 * compute corners and pass them through addQuad and addTriangle, which append three positions and
 * three equal normals per triangle, so both lists stay the same length. Corner order alone decides
 * which way a face's normal points.
 */
#include "engine/render/mesh_data.h"

#include <cmath>

namespace ink {
namespace {

constexpr float kPi = 3.14159265358979323846f;

void addTriangle(MeshData& m, Vec3 a, Vec3 b, Vec3 c) {
  Vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  // Corners on one line give a zero cross product; the fixed normal avoids dividing by zero, which
  // would put NaNs in the mesh.
  n = len > 0 ? n / len : Vec3(0, 0, -1);
  m.positions.insert(m.positions.end(), {a, b, c});
  m.normals.insert(m.normals.end(), {n, n, n});
}

// Splits along the a-c diagonal, so the corners must go round the outline in order and lie in one
// plane for both halves to share a normal.
void addQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  addTriangle(m, a, b, c);
  addTriangle(m, a, c, d);
}

MeshData makeBox() {
  MeshData m;
  const float h = 0.5f;
  // Each face's corners wind so that the cross product points outwards.
  addQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});  // -z
  addQuad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h});      // +z
  addQuad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h});  // -x
  addQuad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});      // +x
  addQuad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});      // +y
  addQuad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});  // -y
  return m;
}

MeshData makeCylinder() {
  MeshData m;
  constexpr int kSegments = 24;
  const float r = 0.5f, h = 0.5f;
  for (int i = 0; i < kSegments; ++i) {
    const float a0 = 2 * kPi * i / kSegments, a1 = 2 * kPi * (i + 1) / kSegments;
    const Vec3 p0{r * std::cos(a0), r * std::sin(a0), 0}, p1{r * std::cos(a1), r * std::sin(a1), 0};
    // The caps take p0 and p1 in opposite orders so that their normals point away from each other.
    addTriangle(m, {0, 0, -h}, p1 + Vec3(0, 0, -h), p0 + Vec3(0, 0, -h));  // front cap, -z
    addTriangle(m, {0, 0, h}, p0 + Vec3(0, 0, h), p1 + Vec3(0, 0, h));     // back cap, +z
    addQuad(m, p0 + Vec3(0, 0, -h), p1 + Vec3(0, 0, -h), p1 + Vec3(0, 0, h), p0 + Vec3(0, 0, h));
  }
  return m;
}

MeshData makeQuad() {
  MeshData m;
  const float h = 0.5f;
  addQuad(m, {-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0});
  return m;
}

MeshData makeSphere() {
  MeshData m;
  constexpr int kRings = 10, kSegments = 16;
  auto at = [](int ring, int seg) {
    const float theta = kPi * ring / kRings, phi = 2 * kPi * seg / kSegments;
    return Vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)) *
           0.5f;
  };
  for (int ring = 0; ring < kRings; ++ring) {
    for (int seg = 0; seg < kSegments; ++seg) {
      const Vec3 a = at(ring, seg), b = at(ring, seg + 1), c = at(ring + 1, seg + 1),
                 d = at(ring + 1, seg);
      // At the first ring a and b are both the pole, and at the last c and d are, so each end ring
      // leaves out its empty triangle: 16 * (2 * 10 - 2) = 288 triangles.
      if (ring > 0) addTriangle(m, a, b, c);
      if (ring < kRings - 1) addTriangle(m, a, c, d);
    }
  }
  return m;
}

}  // namespace

const MeshData& builtinMesh(MeshKind kind) {
  // All four shapes are built on the first call and live until the program ends, so callers may
  // keep the reference.
  static const MeshData box = makeBox(), cylinder = makeCylinder(), quad = makeQuad(),
                        sphere = makeSphere();
  switch (kind) {
    case MeshKind::Cylinder:
      return cylinder;
    case MeshKind::Quad:
      return quad;
    case MeshKind::Sphere:
      return sphere;
    case MeshKind::Box:
      break;
  }
  return box;
}

}  // namespace ink
