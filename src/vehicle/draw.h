#pragma once

#include "engine/core/fields.h"

namespace ink {

class Cart;

/// The drawing screen: turns strokes into pieces of the player's cart.
class Draw : public ComponentT<Draw> {
 public:
  static constexpr const char* kTypeName = "Draw";

  Ref<Cart> cart;

  /// Prepares a new cart for drawing.
  void Init() {}
  /// Joins the predefined parts to the drawn pieces at the fight start.
  void Activate() {}
  /// Removes the drawn pieces and refills the ink.
  void ClrScr() {}
};

}  // namespace ink
