#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/timing/scheduler.h"
#include "engine/timing/tween.h"
#include "engine/timing/tween_shapes.h"

namespace ink {

class Engine;
class Object;
class Transform;

namespace detail {
struct TweenState;
}

/// An object with a vertical field of view in degrees (a camera). Timing sits below the
/// renderer, so the field-of-view tween knows its target by these two calls alone.
template <class T>
concept FieldOfViewTarget = std::derived_from<T, Object> && requires(T& t, float degrees) {
  { t.fieldOfView() } -> std::convertible_to<float>;
  t.setFieldOfView(degrees);
};

/// Tweens of transforms and plain values, stepped in update() after the scheduler.
///
/// A tween counts from the moment it is made (game time unless it ignores the time scale),
/// begins after its delay by reading its start values, and sets its value every update until
/// its duration has passed, ending on the exact end value. A tween whose target is destroyed
/// (from the moment destroy is asked) is killed silently, without callbacks. Transform tweens
/// target the transform's game object. On a scene load the tweens of the old scene end: those
/// targeting its objects and those without a target made while it was active; those its
/// teardown would make for it are refused.
class Tweens final : public EngineSystem {
 public:
  explicit Tweens(Engine& engine);
  ~Tweens() override;
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  /// World position to `target`.
  Tween move(Transform& t, Vec3 target, float duration);
  Tween moveLocal(Transform& t, Vec3 target, float duration);
  /// World y alone; x and z stay free for others to move.
  Tween moveY(Transform& t, float y, float duration);
  /// Moves the world position by `by`, adding each step's increment to wherever the object is,
  /// so several can run on one object together (and with other movement).
  Tween blendableMoveBy(Transform& t, Vec3 by, float duration);
  /// World rotation to the given Euler angles, the shortest way round.
  Tween rotate(Transform& t, Vec3 eulerDegrees, float duration);
  /// Local scale punched by `punch` (see PunchDef), back exactly to the start scale.
  Tween punchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10,
                   float elasticity = 1);
  /// Local position shaken in x and y (see ShakeDef), back exactly to the start position.
  Tween shakePosition(Transform& t, float duration, float strength, int vibrato = 10,
                      float randomness = 90, bool snapping = false, bool fadeOut = true);

  /// A camera's vertical field of view to `degrees`, from its value when the tween begins;
  /// ends when the camera is destroyed. `duration` in seconds.
  template <FieldOfViewTarget C>
  Tween fieldOfView(C& camera, float degrees, float duration) {
    Ref<C> cam(camera);
    return floatTo([cam] { return cam->fieldOfView(); }, [cam](float v) { cam->setFieldOfView(v); },
                   degrees, duration, &camera);
  }

  /// A plain value from its current value (read when the tween begins) to `to`. With a target
  /// the tween ends when the target is destroyed.
  Tween floatTo(std::function<float()> get, std::function<void(float)> set, float to,
                float duration, const Object* target = nullptr);
  /// A plain value between given ends.
  Tween floatFromTo(std::function<void(float)> set, float from, float to, float duration,
                    const Object* target = nullptr);
  /// A whole value; steps are rounded to the nearest integer.
  Tween intTo(std::function<int()> get, std::function<void(int)> set, int to, float duration,
              const Object* target = nullptr);
  /// An alpha (a canvas group, a sprite colour) to `to`.
  Tween fadeAlpha(std::function<float()> get, std::function<void(float)> set, float to,
                  float duration, const Object* target = nullptr) {
    return floatTo(std::move(get), std::move(set), to, duration, target);
  }

  /// The scheduler's delayed call, counting real time unless told otherwise.
  TimerHandle delayedCall(double seconds, std::function<void()> fn, bool ignoreTimeScale = true,
                          const Object* owner = nullptr);

  /// Kills every tween of that target (see kill); the number killed.
  int killAll(const Object& target, bool complete = false);
  /// Some active tween has that target.
  bool isTweening(const Object& target) const;

  void update() override;
  void sceneUnloading(Scene& scene) override;

 private:
  Tween add(const Object* target, float duration, std::function<void()> begin,
            std::function<void(float, bool)> apply, bool ownCurve = false);

  Engine* engine_;
  std::vector<std::shared_ptr<detail::TweenState>> tweens_;
  int passDepth_ = 0;  // updates in progress; ended tweens are only erased outside them
};

}  // namespace ink
