#pragma once

#include <vector>

#include "engine/core/component_t.h"
#include "vehicle/piece.h"

namespace ink {

/// The root component of a vehicle: its pieces by role, the template of drawn pieces and the
/// drive strength. Every part stays kinematic until Activate sets the cart loose.
class Cart : public ComponentT<Cart> {
 public:
  static constexpr const char* kTypeName = "Cart";
  static void describe(Fields<Cart>& f);

  /// Beyond this distance from the seat, in world units, a wheel has strayed and breaks.
  static constexpr float kStrayDistance = 10;
  /// The same for a boss's larger cart, in world units.
  static constexpr float kBossStrayDistance = 60;

  /// A force, in newtons: the push on each live wheel, scaled by the driver's speed (the
  /// player) or share (the opponent).
  float thrust = 15;
  /// Entry 0 is the template of every drawn piece.
  std::vector<Ref<Piece>> pieceReferences;
  std::vector<Ref<Piece>> wheels;
  /// Entry 0 is fixed to the seat at the fight start; entries may be missing.
  std::vector<Ref<Piece>> weapons;
  Ref<Piece> seat;
  /// The body pieces: the template's own, then drawn ones in the order they were added.
  std::vector<Ref<Piece>> pieces;
  bool complete = false;
  Ref<Piece> frontWheel;
  Ref<Piece> backWheel;
  bool isBoss = false;

  /// Makes every weld of the cart rigid, sets every part loose, picks the front and back wheel
  /// and breaks wheels fixed to nothing.
  void Activate();
  /// Appends a drawn piece and keeps it kinematic until the fight.
  void AddPiece(Piece& p);

 protected:
  void update() override;
};

/// Switches the rigid body of a piece between kinematic and simulated; a missing piece or
/// body is skipped.
void setKinematic(Piece* piece, bool kinematic);

}  // namespace ink
