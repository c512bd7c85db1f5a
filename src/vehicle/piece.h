#pragma once

#include <optional>
#include <vector>

#include "engine/core/component_t.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/timing/tween.h"

namespace ink {

class Cart;
class PieceVisual;
class Rigidbody2D;

/// The component on every physical part of a vehicle: health, link marks, visual variants
/// and the fixed joints by which it holds other pieces. A joint sits on the piece that asked
/// for it and holds the other piece's body.
class Piece : public ComponentT<Piece> {
 public:
  static constexpr const char* kTypeName = "Piece";
  static void describe(Fields<Piece>& f);

  Ref<GameObject> body;
  /// Health points; the piece breaks at 0.
  float hp = 100;
  /// Health points a contact of this piece takes from a piece on another layer, at full force.
  float damage = 1;
  int price = 1;
  Ref<ParticleSystem> collidePS;
  Ref<ParticleSystem> collideStrongPS;
  Ref<ParticleSystem> collideCritical;
  bool alive = true;
  /// Shown as linked on the drawing screen.
  bool check = false;
  /// The cart on the parent object, if any.
  Ref<Cart> cart;
  Ref<SpriteRenderer> outline;
  Ref<SpriteRenderer> checkbox;
  std::vector<Ref<GameObject>> visuals;
  Ref<PieceVisual> currentVisual;
  /// Seconds during which contacts cannot hit the piece again.
  float cooldown = 0;
  /// Full health, in health points, against which the colour shows the damage.
  float baseHP = 100;
  Ref<Rigidbody2D> rb;

  /// Welds this piece rigidly to `to` in their current relative pose; a poking weapon refuses.
  void Join(Piece& to);
  /// One scale punch at a time: a call while one runs does nothing. `duration` in seconds.
  void PunchScale(Vec3 punch, float duration);
  bool punching() const { return twPunch_.value.has_value(); }
  /// 0.2 seconds without hits.
  void ResetCooldown() { cooldown = 0.2f; }
  /// Shows the visual variant that matches the health upgrade level.
  void UpdateVisual();
  /// Turns the piece towards a neighbour, as the current variant asks.
  void PlaceVisual(const Piece& neighbor);
  /// Lowers health and recolours; at 0 the piece breaks: no more damage, no joints holding
  /// it to its cart, layer "DeadParts". `amount` in health points.
  void Hit(float amount);
  /// Rescales health at fight set-up: the opponent grows with the player's wins and shrinks
  /// with the player's speed level.
  void SetEnemyHp(int hpMultiplicator, int hpReductionMultiplicator);
  /// The player's pieces grow with the health level and shrink with the wins.
  void SetPlayerHp(int hpMultiplicator, int hpReductionMultiplicator);
  /// A broken opponent piece turns into a coin in coin fights.
  void Monetize();

  /// Relative contact speed, in world units per second, that hits with full force.
  static constexpr float kFullForceSpeed = 25;
  /// Shares of full force (0 to 1) above which a hit shows the normal and the strong effect.
  static constexpr float kNormalEffectForce = 0.2f;
  static constexpr float kStrongEffectForce = 0.9f;
  /// World depth of the fight's effects: just before the carts, which stand at 0.
  static constexpr float kEffectZ = -0.8f;
  /// Real seconds from the break of an opponent piece to its coin.
  static constexpr float kCoinDelay = 1;
  /// Broken pieces below this world height, in world units, are removed.
  static constexpr float kRemoveBelow = -30;

 protected:
  void awake() override;
  void update() override;
  void onCollisionEnter2D(const Collision2D& collision) override;

 private:
  void setHp(float value, const char* who);
  void breakApart();
  void recolour();

  NotCopied<std::optional<Tween>> twPunch_;
};

}  // namespace ink
