#pragma once

#include "engine/core/component_t.h"
#include "engine/core/game_object.h"

namespace ink {

/// A dropped coin: flies to the player's seat when picked up and pays one coin on arrival.
class Coin : public ComponentT<Coin> {
 public:
  static constexpr const char* kTypeName = "Coin";

  /// Seconds of the coin's flight to the player's seat.
  static constexpr float kFlightSeconds = 0.5f;

  /// Sends the coin to the seat; a coin already on its way ignores a second pick-up, so it
  /// pays once.
  void PickUp();
  bool pickedUp() const { return pickedUp_.value; }

 protected:
  void onCollisionEnter2D(const Collision2D& collision) override;
  void onTriggerEnter2D(Collider2D& other) override;

 private:
  void touched(const GameObject& other);

  NotCopied<bool> pickedUp_;
};

}  // namespace ink
