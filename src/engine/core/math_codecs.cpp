/*
 * Reads and writes colours and rotations as JSON arrays, through two float helpers that the vector
 * codecs share. A read checks the array's length before its elements and reports trouble through
 * the reader. The codecs read into a local and assign the caller's value only on success, so a
 * failed read leaves it as it was.
 */
#include "engine/core/math_codecs.h"

#include <string>

namespace ink {
namespace {

// What stands where a fixed-size array was expected.
std::string foundInstead(json::In in) {
  return in.isArray() ? "an array of " + std::to_string(in.size()) : json::describe(in);
}

}  // namespace

namespace detail {

// On failure out may already hold the elements before the bad one, so callers pass a scratch
// array.
bool readFloats(json::In in, float* out, int n, json::Reader& r) {
  if (!in.isArray() || in.size() != static_cast<std::size_t>(n))
    return r.fail("expected an array of " + std::to_string(n) + " numbers, found " +
                  foundInstead(in));
  for (int i = 0; i < n; ++i)
    if (!r.read(in[i], out[i], static_cast<std::size_t>(i))) return false;
  return true;
}

void writeFloats(const float* values, int n, json::Out out) {
  out.setArray();
  for (int i = 0; i < n; ++i)
    json::Codec<float>::write(values[i], out.append());
}

}  // namespace detail

void json::Codec<Color>::write(const Color& c, Out out) {
  const float f[4] = {c.r, c.g, c.b, c.a};
  ink::detail::writeFloats(f, 4, out);
}

bool json::Codec<Color>::read(In in, Color& c, Reader& r) {
  // Alpha starts at 1 because a three-number array leaves f[3] untouched: [0.2, 0.4, 0.6] reads as
  // opaque.
  float f[4] = {1, 1, 1, 1};
  if (!in.isArray() || (in.size() != 3 && in.size() != 4))
    return r.fail("expected [r, g, b] or [r, g, b, a], found " + foundInstead(in));
  if (!ink::detail::readFloats(in, f, static_cast<int>(in.size()), r)) return false;
  c = Color{f[0], f[1], f[2], f[3]};
  return true;
}

void json::Codec<Quat>::write(const Quat& q, Out out) {
  // Angles come out in [0, 360), so a turn of -90 about z is written as about 270.
  Codec<Vec3>::write(eulerFromQuat(q), out);
}

bool json::Codec<Quat>::read(In in, Quat& q, Reader& r) {
  Vec3 degrees;
  if (!Codec<Vec3>::read(in, degrees, r)) return false;
  q = quatFromEuler(degrees);
  return true;
}

}  // namespace ink
