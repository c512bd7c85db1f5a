#pragma once

#include <vector>

#include "engine/core/component_t.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particle_system.h"

namespace ink {

class Cart;
class EnemyController;
class WheelVisual;

/// Drives the player's cart from horizontal swipes: the direction follows the last move of the
/// finger, the strength grows with the distance from where it last turned.
class PlayerController : public ComponentT<PlayerController> {
 public:
  static constexpr const char* kTypeName = "PlayerController";
  static void describe(Fields<PlayerController>& f);

  /// A force, in newtons per unit of speed, added to the leading wheel's thrust and taken from
  /// the trailing one's.
  static constexpr float kWheelBias = 20;

  int goDir = 0;
  Ref<ParticleSystem> smokeBack;
  Ref<ParticleSystem> smokeFront;
  Ref<Cart> cart;
  Ref<EnemyController> enemyController;
  /// Pointer positions, in screen pixels: where the swipe last turned, and the last frame's.
  Vec2 lastDirChangeMousePos{0, 0};
  Vec2 prevMousePos{0, 0};
  /// How hard the cart drives, 0 to maxSpeed: the swipe's pixels over controlMultiplier; each
  /// wheel is pushed with the cart's thrust times this.
  float speed = 0;
  float maxSpeed = 1;
  /// Swipe pixels per unit of speed.
  float controlMultiplier = 100;
  std::vector<Ref<WheelVisual>> wheels;

 protected:
  void start() override;
  void update() override;
  void fixedUpdate() override;

 private:
  void findSmoke();
  void reverse(int dir, Vec2 at);
};

/// A keyboard rig for trying carts out: the arrows push two bodies, up shows the confetti.
class DriveControl : public ComponentT<DriveControl> {
 public:
  static constexpr const char* kTypeName = "DriveControl";
  static void describe(Fields<DriveControl>& f);

  Ref<Rigidbody2D> rbRight;
  Ref<Rigidbody2D> rbLeft;
  Ref<Rigidbody2D> seat;
  Ref<GameObject> confetti;
  /// A force, in newtons, on each body while its arrow key is held.
  float thrust = 15;
  bool defeated = false;

 protected:
  void update() override;
};

/// True while the fight runs; the drivers and riders act only then.
bool fightRunning();

}  // namespace ink
