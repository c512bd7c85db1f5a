#pragma once

#include "engine/core/component_t.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particle_system.h"
#include "engine/timing/scheduler.h"

namespace ink {

/// The shooter of the rewarded cannon: once the fight is under way it fires every second and
/// recoils.
class CannonLauncherScript : public ComponentT<CannonLauncherScript> {
 public:
  static constexpr const char* kTypeName = "CannonLauncherScript";
  static void describe(Fields<CannonLauncherScript>& f);

  /// Seconds of game time from the fight start to the first shot, and between shots.
  static constexpr double kFirstShot = 1.5;
  static constexpr double kInterval = 1;
  /// An impulse, in newton-seconds: the cannon's kick back at each shot.
  static constexpr float kRecoil = 10;

  Ref<GameObject> projectile;
  Ref<Rigidbody2D> rb;
  Ref<Rigidbody2D> rbSelf;
  /// An impulse, in newton-seconds, given to the projectile along the cannon's right axis.
  float thrust = 5;
  Ref<GameObject> shootingPoint;
  int counter = 0;
  Ref<ParticleSystem> muzzle;

  void LaunchProjectile();

 protected:
  void start() override;
  void update() override;
};

}  // namespace ink
