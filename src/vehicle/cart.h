#pragma once

#include <vector>

#include "engine/core/fields.h"
#include "vehicle/piece.h"

namespace ink {

/// The root component of a vehicle: its pieces by role and its drive strength.
class Cart : public ComponentT<Cart> {
 public:
  static constexpr const char* kTypeName = "Cart";
  static void describe(Fields<Cart>& f) {
    f("thrust", &Cart::thrust)("pieceReferences", &Cart::pieceReferences)("wheels", &Cart::wheels)(
        "weapons", &Cart::weapons)("seat", &Cart::seat)("pieces", &Cart::pieces)(
        "complete", &Cart::complete)("isBoss", &Cart::isBoss);
  }

  float thrust = 15;
  std::vector<Ref<Piece>> pieceReferences;
  std::vector<Ref<Piece>> wheels;
  std::vector<Ref<Piece>> weapons;
  Ref<Piece> seat;
  std::vector<Ref<Piece>> pieces;
  bool complete = false;
  Ref<Piece> frontWheel;
  Ref<Piece> backWheel;
  bool isBoss = false;
};

}  // namespace ink
