#pragma once

#include <vector>

#include "engine/core/component_t.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace ink {

class Camera;

/// The fight camera: glides towards the centre of its targets (the seats) plus `offset` and
/// widens its view as they spread apart; the end zooms drop one seat and narrow onto the other.
/// Seats still in the arena come first: one that fell out of it is framed only when none is left.
class MultipleTargetCamera : public ComponentT<MultipleTargetCamera> {
 public:
  static constexpr const char* kTypeName = "MultipleTargetCamera";
  static void describe(Fields<MultipleTargetCamera>& f);

  /// Index 0 the player's seat, index 1 the opponent's.
  std::vector<Ref<GameObject>> targets;
  /// Added to the targets' centre, in world units.
  Vec3 offset{0, 0, 0};
  /// Seconds the camera takes, roughly, to catch up with the targets.
  float smoothTime = 0.4f;
  /// The wide view's field of view, in degrees, reached at `zoomLimiter` world units of spread
  /// (the names run against the effect).
  float minZoom = 65;
  /// `minZoom` on screens taller than 9:18, in degrees.
  float XZoom = 75;
  /// The narrow view's field of view, in degrees, with the seats together.
  float maxZoom = 50;
  /// World units of spread at which the view is widest.
  float zoomLimiter = 40;
  /// The narrow view after a fight, in degrees.
  float victoryZoom = 25;
  /// The smoothing's current speed, in world units per second.
  Vec3 velocity{0, 0, 0};
  Ref<Camera> cam;
  /// 0 while the opening tilt is due.
  int rotationState = 1;
  /// Smoothing time, in seconds, at most while only seats fallen out of the arena are framed.
  static constexpr float kFallingGlide = 0.1f;

  /// Frames both seats from now on; called 0.7 s into the fight.
  void Init();
  /// After a strike: keeps the player's seat, raises the view, narrows it.
  void VictoryZoom();
  /// After a fall or ground contact: keeps the player's seat and narrows the view.
  void VictoryFallZoom();
  /// After a fall or ground contact: keeps the opponent's seat and narrows the view.
  void LossFallZoom();

  /// The field of view, in degrees, wanted for a horizontal spread of the targets in world units.
  float wantedFieldOfView(float spread) const;

 protected:
  void start() override;
  void lateUpdate() override;

 private:
  void endZoom(const char* line, size_t dropIndex);
  /// The framing box of the live targets, as min and max corners; false with none. `fallen`
  /// tells that every seat framed has left the arena.
  bool framingBox(Vec3& lo, Vec3& hi, bool& fallen) const;

  /// The seat the end zoom took out of `targets`, framed again should the kept one leave the
  /// arena.
  Ref<GameObject> dropped_;
};

}  // namespace ink
