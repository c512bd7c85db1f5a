/*
 * Converts between world, screen and pointer positions, and keeps the camera in the engine's
 * CameraRegistry while it is enabled. A world point goes through worldToCameraMatrix() into eye
 * space, through projectionMatrix() to coordinates from -1 to 1, and then into the camera's pixel
 * rectangle. eyeLine() walks that path backwards for the screen-to-world calls, so a change to one
 * direction needs the matching change in the other.
 */
#include "engine/render/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/render/camera_registry.h"

namespace ink {

void Camera::describe(Fields<Camera>& f) {
  f("orthographic", &Camera::orthographic_)("fieldOfView", &Camera::fieldOfView_)(
      "orthographicSize", &Camera::orthographicSize_)("nearClipPlane", &Camera::near_)(
      "farClipPlane", &Camera::far_)("depth", &Camera::depth_)("clearFlags", &Camera::clear_)(
      "backgroundColor", &Camera::background_)("cullingMask", &Camera::cullingMask_)(
      "allowDynamicResolution", &Camera::allowDynamicResolution_)("rect", &Camera::rect_);
}

Camera* Camera::main(Scene& scene) {
  return scene.engine().system<CameraRegistry>().main(&scene);
}

Camera* Camera::main(Engine& engine) {
  return engine.system<CameraRegistry>().main(nullptr);
}

void Camera::onEnable() {
  // Without a registry the camera works but is not listed.
  if (auto* r = engine().findSystem<CameraRegistry>()) r->add(*this);
}

void Camera::onDisable() {
  if (auto* r = engine().findSystem<CameraRegistry>()) r->remove(*this);
}

Camera& createMainCamera(Scene& scene) {
  GameObject& o = scene.createObject("Main Camera");
  o.setTag("MainCamera");
  o.transform().setPosition({0, 0, -10});
  return o.addComponent<Camera>();
}

void Camera::setClipPlanes(float nearPlane, float farPlane) {
  near_ = nearPlane;
  far_ = farPlane;
}

Vec2 Camera::screenSize() const {
  // A camera outside a scene (in a template) has no engine to ask.
  if (const Scene* s = gameObject().scene())
    return {static_cast<float>(s->engine().screenWidth()),
            static_cast<float>(s->engine().screenHeight())};
  // A portrait size stands in, so that aspect() and the matrices still have something to work
  // with.
  return {1080, 1920};
}

// True only when an opaque background covers each pixel. A rect of {0.5, 0, 0.5, 1} fails because
// it starts right of the left edge.
bool Camera::paintsWholeScreen() const {
  return clear_ == CameraClear::Color && background_.a >= 1 && rect_.x <= 0 && rect_.y <= 0 &&
         rect_.x + rect_.z >= 1 && rect_.y + rect_.w >= 1;
}

// rect_ holds fractions of the screen: {0.5, 0, 0.5, 1} on 1080 by 1920 gives origin (540, 0) and
// size (540, 1920).
void Camera::pixelRect(Vec2& origin, Vec2& size) const {
  const Vec2 screen = screenSize();
  origin = Vec2(rect_.x, rect_.y) * screen;
  size = Vec2(rect_.z, rect_.w) * screen;
}

float Camera::aspect() const {
  Vec2 origin, size;
  pixelRect(origin, size);
  // An empty rectangle draws nothing; the screen's shape keeps the matrices invertible.
  if (size.x <= 0 || size.y <= 0) size = screenSize();
  return size.x / size.y;
}

Mat4 Camera::worldToCameraMatrix() const {
  // Position and rotation only: a camera's scale does not stretch the view.
  const Transform& t = transform();
  const Mat4 cameraToWorld = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
  // The camera faces its own +z while GLM's projections look along -z, hence the flip. A point 10
  // units ahead gets an eye z of -10.
  return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

Mat4 Camera::computedProjectionMatrix() const {
  const float a = aspect();
  // orthographicSize_ is half the visible height: 5 with an aspect of 0.5625 shows 10 units by
  // 5.625.
  if (orthographic_)
    return glm::ortho(-orthographicSize_ * a, orthographicSize_ * a, -orthographicSize_,
                      orthographicSize_, near_, far_);
  return glm::perspective(glm::radians(fieldOfView_), a, near_, far_);
}

Mat4 Camera::projectionMatrix() const {
  return customProjection_ ? *customProjection_ : computedProjectionMatrix();
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
  const Vec4 eye = worldToCameraMatrix() * Vec4(world, 1);
  const Vec4 clip = projectionMatrix() * eye;
  // In perspective, w is 0 for a point level with the camera, where dividing would give
  // infinities.
  const Vec2 ndc = clip.w != 0 ? Vec2(clip) / clip.w : Vec2(clip);
  Vec2 origin, size;
  pixelRect(origin, size);
  // The z returned is the distance ahead of the camera, negative behind it; screenToWorldPoint
  // takes the same measure.
  return {origin.x + (ndc.x + 1) * 0.5f * size.x, origin.y + (ndc.y + 1) * 0.5f * size.y, -eye.z};
}

void Camera::eyeLine(Vec2 screen, Vec3& nearEye, Vec3& farEye) const {
  Vec2 origin, size;
  pixelRect(origin, size);
  // Falls back to the full screen as aspect() does, which also avoids dividing by zero.
  if (size.x <= 0 || size.y <= 0) {
    origin = {0, 0};
    size = screenSize();
  }
  const Vec2 ndc{(screen.x - origin.x) / size.x * 2 - 1, (screen.y - origin.y) / size.y * 2 - 1};
  const Mat4 inv = glm::inverse(projectionMatrix());
  // Depths -1 and 1 are the near and far planes in GLM's default range. Dividing by w afterwards
  // undoes the perspective.
  const Vec4 n = inv * Vec4(ndc, -1, 1), f = inv * Vec4(ndc, 1, 1);
  nearEye = Vec3(n) / n.w;
  farEye = Vec3(f) / f.w;
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
  // Works for any invertible projection, blended ones included: walk the pixel's line of sight
  // to the asked distance.
  Vec3 nearEye, farEye;
  eyeLine(Vec2(screen), nearEye, farEye);
  const float dn = -nearEye.z, df = -farEye.z;
  // With planes at 1 and 101, a distance of 11 gives s = 0.1. Distances outside the planes
  // extrapolate along the same line.
  const float s = df != dn ? (screen.z - dn) / (df - dn) : 0.0f;
  const Vec3 eye = nearEye + (farEye - nearEye) * s;
  return Vec3(glm::inverse(worldToCameraMatrix()) * Vec4(eye, 1));
}

Ray Camera::screenPointToRay(const Vec3& screen) const {
  Vec3 nearEye, farEye;
  eyeLine(Vec2(screen), nearEye, farEye);
  const Mat4 toWorld = glm::inverse(worldToCameraMatrix());
  // The ray starts on the near plane, not at the camera's position.
  const Vec3 a = Vec3(toWorld * Vec4(nearEye, 1)), b = Vec3(toWorld * Vec4(farEye, 1));
  return {a, glm::normalize(b - a)};
}

Ray Camera::pointerRay(Vec2 pointer) const {
  // Takes the height of the whole screen, not of this camera's rectangle.
  const Vec2 s = screenFromPointer(pointer, screenSize().y);
  return screenPointToRay({s.x, s.y, 0});
}

std::optional<Vec3> Camera::pointerToWorld(const Input& input, float planeZ) const {
  return pointerToWorld(input.pointerPosition(), planeZ);
}

std::optional<Vec3> Camera::pointerToWorld(Vec2 pointer, float planeZ) const {
  const Ray ray = pointerRay(pointer);
  // A ray almost parallel to the plane would meet it absurdly far away or not at all.
  if (std::abs(ray.direction.z) < 1e-6f) return std::nullopt;
  const Vec3 p = ray.at((planeZ - ray.origin.z) / ray.direction.z);
  // The ray's parameter may be negative, so the hit is tested against the camera itself. A plane
  // between camera and near plane still counts; one behind the camera does not.
  if (glm::dot(p - transform().position(), transform().forward()) <= 0) return std::nullopt;
  return p;
}

template class ComponentT<Camera>;

}  // namespace ink
