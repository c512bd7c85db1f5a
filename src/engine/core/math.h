#pragma once

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ink {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// RGBA colour, components 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Quat kQuatIdentity{1.0f, 0.0f, 0.0f, 0.0f};

/// Degrees in a radian and radians in a degree; the engine's API speaks degrees, Box2D and glm
/// radians.
inline constexpr float kRadToDeg = 57.29577951308232f;
inline constexpr float kDegToRad = 0.017453292519943295f;

/// Rotation from Euler angles in degrees, applied about z, then x, then y.
Quat quatFromEuler(const Vec3& degrees);
/// Euler angles in degrees (each in [0, 360)) that give back the rotation with quatFromEuler.
Vec3 eulerFromQuat(const Quat& q);
/// Rotation that points +z along forward with +y as close as possible to up.
Quat lookRotation(const Vec3& forward, const Vec3& up);
/// Rotation about z alone, in degrees; the 2D angle of a rotation.
float angleZ(const Quat& q);

void rgbToHsv(const Color& c, float& h, float& s, float& v);
Color hsvToRgb(float h, float s, float v, float a = 1.0f);

}  // namespace ink
