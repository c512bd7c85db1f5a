#pragma once

#include "engine/core/component_t.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particle_system.h"
#include "game/game_hub.h"

namespace ink {

class LevelManager;
class MultipleTargetCamera;
class Piece;

/// The figure on a cart's seat whose fate decides the fight: touching the ground, being
/// struck by a weapon or falling out of the arena ends it.
class Rider : public ComponentT<Rider> {
 public:
  static constexpr const char* kTypeName = "Rider";
  static void describe(Fields<Rider>& f);

  /// Weapons decide a fight only from these layers.
  static constexpr int kStrikeLayerA = 11;
  static constexpr int kStrikeLayerB = 12;
  /// Below this world height, in world units, a rider has fallen out of the arena.
  static constexpr float kFallHeight = GameHub::kFallHeight;
  /// Seconds after a ground contact during which no strike counts.
  static constexpr float kCooldown = 0.2f;
  /// Real seconds from the end of a fight to the camera's framing.
  static constexpr float kZoomDelay = 0.7f;
  static constexpr float kFallWinZoomDelay = 0.6f;

  Ref<MultipleTargetCamera> multiCamera;
  bool isEnemy = false;
  Ref<ParticleSystem> bloodPS;
  Ref<LevelManager> lm;
  Ref<Piece> seat;
  /// Seconds left of kCooldown.
  float cooldown = 0;

 protected:
  void start() override;
  void update() override;
  void onCollisionEnter2D(const Collision2D& collision) override;

 private:
  void groundContact();
  void strike(Piece* striker);
  /// Tells the fight camera after a real-time delay; the camera is looked up when it fires.
  void zoomLater(float seconds, void (MultipleTargetCamera::*zoom)());
  void looseFromCart();
};

/// A figure in the scene that is swapped for a speared one when a spear passes through it.
class BloodScript : public ComponentT<BloodScript> {
 public:
  static constexpr const char* kTypeName = "BloodScript";
  static void describe(Fields<BloodScript>& f);

  Ref<ParticleSystem> blood;
  Ref<Rigidbody2D> seatRb;
  Ref<GameObject> seat;
  Ref<GameObject> victimSeated;
  Ref<GameObject> victimSpeared;

 protected:
  void onTriggerEnter2D(Collider2D& other) override;
};

}  // namespace ink
