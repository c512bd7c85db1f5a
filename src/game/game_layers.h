#pragma once

namespace ink {

class LayerTable;
class PhysicsWorld2D;

/// The project's layers. Contact damage passes only between pieces on different layers; the
/// weapons that decide a fight sit on 11 or 12; coins are collected by colliders on 9 or 18.
struct GameLayers {
  static constexpr int Ground = 8;
  static constexpr int PlayerLayer = 9;
  static constexpr int EnemyLayer = 10;
  static constexpr int PlayerWeaponLayer = 11;
  static constexpr int EnemyWeaponLayer = 12;
  static constexpr int DeadParts = 13;
  static constexpr int Coins = 14;
  static constexpr int CoinCollector = 18;

  /// Names the layers in the engine's table.
  static void name(LayerTable& layers);
};

}  // namespace ink
