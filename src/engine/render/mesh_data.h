#pragma once

#include <vector>

#include "engine/core/math.h"

namespace ink {

/// The built-in shapes, all one unit across and centred on the origin.
///   Box: a unit cube.
///   Cylinder: diameter 1 in x and y, height 1 along z, so that it faces a camera looking along
///     +z as a disc (a wheel in the 2D arena).
///   Quad: a unit square in the x-y plane, its face towards -z (the default camera).
///   Sphere: diameter 1.
enum class MeshKind { Box, Cylinder, Quad, Sphere };

/// Triangles (three entries per triangle) with one normal per face, for flat shading.
struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
};

/// The shared, read-only geometry of a built-in shape.
const MeshData& builtinMesh(MeshKind kind);

}  // namespace ink
