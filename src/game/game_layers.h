#pragma once

namespace ink {

class LayerTable;
class PhysicsWorld2D;

/// The project's layers. Contact damage passes only between pieces on different layers; the
/// weapons that decide a fight sit on 11 or 12; coins are collected by colliders on 9 or 18.
struct GameLayers {
  static constexpr int Default = 0;
  static constexpr int Ground = 8;
  /// The player's cart: its body, seat and wheels. Also collects coins.
  static constexpr int PlayerLayer = 9;
  /// The opponent's body pieces and seat.
  static constexpr int EnemyLayer = 10;
  /// The player's weapons.
  static constexpr int PlayerWeaponLayer = 11;
  /// The opponent's weapons and wheels.
  static constexpr int EnemyWeaponLayer = 12;
  /// Broken pieces of either side.
  static constexpr int DeadParts = 13;
  static constexpr int Coins = 14;
  /// Extra coin pickers that are not part of a cart (a magnet, the cannon's shot).
  static constexpr int CoinCollector = 18;
  /// The arena's sky, sun, clouds and hills: pictures only, which the drawing board hides
  /// whole, so the drawing camera leaves them out until the fight-start flight.
  static constexpr int Backdrop = 19;

  /// Names the layers in the engine's table.
  static void name(LayerTable& layers);
  /// Sets which layers collide; see the table in the source for why.
  static void configure(PhysicsWorld2D& world);
};

/// The project's tags.
struct GameTags {
  /// Floors and everything a rider must not touch.
  static constexpr const char* Ground = "Ground";
  /// Weapons of either side that decide a fight when they strike a rider.
  static constexpr const char* PlayerSpear = "PlayerSpear";
  /// An opponent's rider as the target of the player's lance, which sparks on it.
  static constexpr const char* EnemyPoint = "EnemyPoint";
  /// The seats that carry the riders, on both sides.
  static constexpr const char* Player = "Player";
  /// A rim variant whose first child spins on its own.
  static constexpr const char* RotatingRim = "rotatingRim";
};

}  // namespace ink
