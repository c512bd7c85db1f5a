#pragma once

#include "engine/core/component_t.h"

namespace ink {

class Cart;
class Piece;

/// The fight-start rig: flies the main camera in from an almost flat far view, then keeps
/// itself level with the midpoint of the seats, backed off by their spread plus `zoom`.
class CameraPoint : public ComponentT<CameraPoint> {
 public:
  static constexpr const char* kTypeName = "CameraPoint";
  static void describe(Fields<CameraPoint>& f);

  Ref<Cart> player;
  Ref<Cart> enemy;
  Ref<Piece> seatPlayer;
  Ref<Piece> seatEnemy;
  /// Distance, in world units, added to the seats' spread.
  float zoom = 0;
  /// 0 waiting, 1 dolly started, 2 following, 3 end-of-fight move done.
  int counter = 0;
  /// `zoom` on screens taller than 9:18, in world units.
  float zoomX = 40;
  /// `zoom` on other screens, in world units.
  float zoom6 = 30;

  /// Takes the seats of `player` and `enemy` (set them first) and chooses `zoom`.
  void Init();

 protected:
  void update() override;

 private:
  void startDolly();
};

}  // namespace ink
