/*
 * Turns JSON arrays into numeric field values and words the errors for those that do not fit. The
 * colour and rotation loaders read through readFloats into a local buffer, so a failed load leaves
 * the field as it was.
 */
#include "engine/core/fields.h"

namespace ink {
namespace detail {

std::string jsonKind(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "a bool";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "an integer";
    case nlohmann::json::value_t::number_float:
      return "a number";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::object:
      return "an object";
    default:
      return "a value of another kind";
  }
}

bool readFloats(const nlohmann::json& j, float* out, int n, std::string& error) {
  if (!j.is_array() || j.size() != static_cast<size_t>(n)) {
    error = "expected an array of " + std::to_string(n) + " numbers, found " + jsonKind(j);
    return false;
  }
  for (int i = 0; i < n; ++i) {
    if (!j[static_cast<size_t>(i)].is_number()) {
      error = "element " + std::to_string(i) + ": expected a number";
      return false;
    }
    // Elements before a bad one are already written to out when the read fails.
    out[i] = j[static_cast<size_t>(i)].get<float>();
  }
  return true;
}

}  // namespace detail

bool FieldCodec<Color>::load(const nlohmann::json& j, Color& c, FieldLoadContext&, std::string& e) {
  // Alpha stays 1 when only three numbers are given: [0.5, 0.2, 0.1] loads as (0.5, 0.2, 0.1, 1).
  float f[4] = {1, 1, 1, 1};
  if (j.is_array() && j.size() == 3) {
    if (!detail::readFloats(j, f, 3, e)) return false;
  } else if (!detail::readFloats(j, f, 4, e)) {
    // Replaces readFloats' message, which would mention only the four-number form.
    e = "expected [r, g, b] or [r, g, b, a]";
    return false;
  }
  c = Color{f[0], f[1], f[2], f[3]};
  return true;
}

bool FieldCodec<Quat>::load(const nlohmann::json& j, Quat& q, FieldLoadContext&, std::string& e) {
  float f[3];
  if (!detail::readFloats(j, f, 3, e)) return false;
  // Rotations are written as three Euler angles, not as four quaternion components.
  q = quatFromEuler(Vec3(f[0], f[1], f[2]));
  return true;
}

}  // namespace ink
