#pragma once

// Vectors, colours and rotations as JSON arrays of numbers.

#include "engine/base/json_record.h"
#include "engine/core/math.h"

namespace ink {

namespace detail {
bool readFloats(json::In in, float* out, int n, json::Reader& r);
void writeFloats(const float* values, int n, json::Out out);
}  // namespace detail

/// An array of exactly N numbers.
template <class V, int N>
struct VecCodec {
  static void write(const V& v, json::Out out) {
    float f[N];
    for (int i = 0; i < N; ++i)
      f[i] = v[i];
    detail::writeFloats(f, N, out);
  }
  static bool read(json::In in, V& v, json::Reader& r) {
    float f[N];
    if (!detail::readFloats(in, f, N, r)) return false;
    for (int i = 0; i < N; ++i)
      v[i] = f[i];
    return true;
  }
};
template <>
struct json::Codec<Vec2> : VecCodec<Vec2, 2> {};
template <>
struct json::Codec<Vec3> : VecCodec<Vec3, 3> {};
template <>
struct json::Codec<Vec4> : VecCodec<Vec4, 4> {};

/// [r, g, b] or [r, g, b, a].
template <>
struct json::Codec<Color> {
  static void write(const Color& c, Out out);
  static bool read(In in, Color& c, Reader& r);
};

/// Euler angles in degrees, [x, y, z].
template <>
struct json::Codec<Quat> {
  static void write(const Quat& q, Out out);
  static bool read(In in, Quat& q, Reader& r);
};

}  // namespace ink
