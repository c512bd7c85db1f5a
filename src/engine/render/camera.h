#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/component_t.h"
#include "engine/core/math.h"

namespace ink {

class Engine;
class Input;
class Scene;

/// What a camera clears before it draws.
enum class CameraClear { Color, DepthOnly, Nothing };

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};  ///< Unit length.
  Vec3 at(float distance) const { return origin + direction * distance; }
};

/// Screen points are in pixels of the logical screen (Engine::screenWidth/Height) with the origin
/// at the bottom left and y up; z is the distance in front of the camera along its forward axis.
/// Input reports the pointer with the origin at the top left and y down: this turns a pointer
/// position into a screen point (and back, as it is its own inverse). Camera::pointerRay and
/// Camera::pointerToWorld take pointer positions as Input gives them and do this themselves.
inline Vec2 screenFromPointer(Vec2 pointer, float screenHeight) {
  return {pointer.x, screenHeight - pointer.y};
}

/// Views the scene from its object: looks along the object's forward axis (+z), +x to the
/// right and +y up on screen, so a camera at (0, 0, -10) with no rotation sees the 2D arena the
/// way physics lays it out. Cameras draw in increasing depth order.
class Camera : public ComponentT<Camera> {
 public:
  static constexpr const char* kTypeName = "Camera";
  static void describe(Fields<Camera>& f);

  /// The first enabled camera (in order of enabling) on an active object tagged "MainCamera" in
  /// that scene, or nullptr. Asks the engine's CameraRegistry; throws std::logic_error when the
  /// engine has none.
  static Camera* main(Scene& scene);
  /// The same over the persistent and the active scene.
  static Camera* main(Engine& engine);

  bool orthographic() const { return orthographic_; }
  void setOrthographic(bool on) { orthographic_ = on; }
  /// Vertical field of view in degrees (perspective).
  float fieldOfView() const { return fieldOfView_; }
  void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
  /// Half the visible height in world units (orthographic).
  float orthographicSize() const { return orthographicSize_; }
  void setOrthographicSize(float size) { orthographicSize_ = size; }
  float nearClipPlane() const { return near_; }
  float farClipPlane() const { return far_; }
  void setClipPlanes(float nearPlane, float farPlane);
  float depth() const { return depth_; }
  void setDepth(float depth) { depth_ = depth; }
  CameraClear clearFlags() const { return clear_; }
  void setClearFlags(CameraClear c) { clear_ = c; }
  Color backgroundColor() const { return background_; }
  void setBackgroundColor(Color c) { background_ = c; }
  /// Layers drawn: bit n for layer n.
  uint32_t cullingMask() const { return cullingMask_; }
  void setCullingMask(uint32_t mask) { cullingMask_ = mask; }
  bool allowDynamicResolution() const { return allowDynamicResolution_; }
  void setAllowDynamicResolution(bool on) { allowDynamicResolution_ = on; }
  /// The part of the screen drawn on, in fractions of the screen: x and y of its bottom left
  /// corner, width and height. The whole screen, (0, 0, 1, 1), unless set.
  Vec4 rect() const { return rect_; }
  void setRect(Vec4 r) { rect_ = r; }
  /// Whether its clear leaves nothing of what earlier cameras drew: an opaque colour clear over
  /// the whole screen.
  bool paintsWholeScreen() const;

  /// Width over height of the part of the engine's logical screen the camera draws on.
  float aspect() const;
  Vec2 screenSize() const;

  /// Camera (eye) space from world space, OpenGL style: the camera looks down eye -z.
  Mat4 worldToCameraMatrix() const;
  /// The explicitly set matrix, or the one the settings give. Clip space is OpenGL's: -1..1 in
  /// x, y and z.
  Mat4 projectionMatrix() const;
  /// Uses m as given until resetProjectionMatrix (game code blends between matrices this way).
  void setProjectionMatrix(const Mat4& m) { customProjection_ = m; }
  void resetProjectionMatrix() { customProjection_.reset(); }
  bool hasCustomProjection() const { return customProjection_.has_value(); }
  /// The matrix of the settings, whatever was set explicitly.
  Mat4 computedProjectionMatrix() const;

  Vec3 worldToScreenPoint(const Vec3& world) const;
  Vec3 screenToWorldPoint(const Vec3& screen) const;
  /// From the near plane through the screen point (z ignored).
  Ray screenPointToRay(const Vec3& screen) const;

  /// The line of sight through a pointer or touch position in Input's pixels (origin top left).
  Ray pointerRay(Vec2 pointer) const;
  /// Where the line of sight through the pointer meets the plane z = planeZ (the 2D arena, a
  /// drawing plane); nullopt when it runs along the plane or meets it behind the camera.
  std::optional<Vec3> pointerToWorld(const Input& input, float planeZ) const;
  std::optional<Vec3> pointerToWorld(Vec2 pointer, float planeZ) const;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  // The camera's part of the screen in logical pixels: bottom left corner and size.
  void pixelRect(Vec2& origin, Vec2& size) const;
  // The points of a screen pixel's line of sight at the near and far planes, in eye space.
  void eyeLine(Vec2 screen, Vec3& nearEye, Vec3& farEye) const;

  bool orthographic_ = false;
  float fieldOfView_ = 60;
  float orthographicSize_ = 5;
  float near_ = 0.3f;
  float far_ = 1000;
  float depth_ = 0;
  CameraClear clear_ = CameraClear::Color;
  Color background_{0.19f, 0.30f, 0.47f, 1};
  uint32_t cullingMask_ = 0xffffffffu;
  bool allowDynamicResolution_ = false;
  Vec4 rect_{0, 0, 1, 1};
  std::optional<Mat4> customProjection_;
};

/// The default view of the 2D arena: an object "Main Camera" tagged "MainCamera" at (0, 0, -10)
/// with a perspective camera looking along +z.
Camera& createMainCamera(Scene& scene);

}  // namespace ink
