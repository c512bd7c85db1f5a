#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace ink {
namespace {
// Radians to degrees in [0, 360).
float degrees360(double rad) {
  double d = std::fmod(rad * (180.0 / 3.14159265358979323846), 360.0);
  if (d < 0) d += 360.0;
  const float f = static_cast<float>(d);
  return f >= 360.0f ? 0.0f : f;
}
}  // namespace

Quat quatFromEuler(const Vec3& degrees) {
  const Quat qx = glm::angleAxis(degrees.x * kDegToRad, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(degrees.y * kDegToRad, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(degrees.z * kDegToRad, Vec3(0, 0, 1));
  return qy * qx * qz;
}

Vec3 eulerFromQuat(const Quat& qin) {
  // R = Ry * Rx * Rz; the angles are read off R in double precision: near 90 degrees of pitch,
  // y and z hang on matrix entries of the size of cos(x), which floats would swamp.
  const double qw = qin.w, qx = qin.x, qy = qin.y, qz = qin.z;
  const double n = std::sqrt(qw * qw + qx * qx + qy * qy + qz * qz);
  if (n == 0) return {0, 0, 0};
  const double w = qw / n, x = qx / n, y = qy / n, z = qz / n;
  // Entries by row and column.
  const double r00 = 1 - 2 * (y * y + z * z), r02 = 2 * (x * z + w * y);
  const double r10 = 2 * (x * y + w * z), r11 = 1 - 2 * (x * x + z * z), r12 = 2 * (y * z - w * x);
  const double r20 = 2 * (x * z - w * y), r22 = 1 - 2 * (x * x + y * y);
  const double cosX = std::hypot(r10, r11);
  const double ax = std::atan2(-r12, cosX);
  double ay, az;
  if (cosX > 1e-7) {
    ay = std::atan2(r02, r22);
    az = std::atan2(r10, r11);
  } else {
    // Gimbal lock: only y - z (pitch +90) or y + z (pitch -90) is defined; all of it goes to y.
    az = 0;
    ay = std::atan2(-r20, r00);
  }
  return {degrees360(ax), degrees360(ay), degrees360(az)};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = glm::length(forward) > 1e-6f ? glm::normalize(forward) : Vec3(0, 0, 1);
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // up parallel to forward: any perpendicular right axis will do.
    r = glm::cross(std::abs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), f);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

float angleZ(const Quat& q) {
  const Vec3 right = q * Vec3(1, 0, 0);
  return std::atan2(right.y, right.x) * kRadToDeg;
}

void rgbToHsv(const Color& c, float& h, float& s, float& v) {
  const float mx = std::max({c.r, c.g, c.b});
  const float mn = std::min({c.r, c.g, c.b});
  const float d = mx - mn;
  v = mx;
  s = mx > 0 ? d / mx : 0;
  if (d <= 0) {
    h = 0;
    return;
  }
  if (mx == c.r) {
    h = (c.g - c.b) / d;
    if (h < 0) h += 6;
  } else if (mx == c.g) {
    h = (c.b - c.r) / d + 2;
  } else {
    h = (c.r - c.g) / d + 4;
  }
  h /= 6;
}

Color hsvToRgb(float h, float s, float v, float a) {
  h = h - std::floor(h);
  const float f6 = h * 6;
  const int i = static_cast<int>(f6) % 6;
  const float f = f6 - std::floor(f6);
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0:
      return {v, t, p, a};
    case 1:
      return {q, v, p, a};
    case 2:
      return {p, v, t, a};
    case 3:
      return {p, q, v, a};
    case 4:
      return {t, p, v, a};
    default:
      return {v, p, q, a};
  }
}

}  // namespace ink
