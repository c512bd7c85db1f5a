#pragma once

#include "engine/core/fields.h"

namespace ink {

class Cart;

/// The component on every physical part of a vehicle.
class Piece : public ComponentT<Piece> {
 public:
  static constexpr const char* kTypeName = "Piece";
  static void describe(Fields<Piece>& f) {
    f("body", &Piece::body)("hp", &Piece::hp)("damage", &Piece::damage)("price", &Piece::price);
  }

  Ref<GameObject> body;
  float hp = 100;
  float damage = 1;
  int price = 1;
  bool alive = true;
  bool check = false;
  Ref<Cart> cart;
};

}  // namespace ink
