#pragma once

#include "engine/core/component_t.h"
#include "engine/core/math.h"

namespace ink {

class Cart;
class Rigidbody2D;

/// Lets the finger drag an object on the plane z = 0 instead of drawing. Pieces of a cart
/// cannot be dragged: the component removes itself from them.
class Draggable : public ComponentT<Draggable> {
 public:
  static constexpr const char* kTypeName = "Draggable";
  static void describe(Fields<Draggable>& f);

  /// How near, in world units, a piece of the player's cart must be for the dragged object to
  /// count as linked.
  static constexpr float kLinkRadius = 1.6f;

  /// The player's cart; taken from the drawing system on the first drag when not set.
  Ref<Cart> cart;
  Ref<Rigidbody2D> rb;

  bool dragging() const { return dragging_.value; }
  /// Whether the last drag step found a piece of the cart within the link radius.
  bool linked() const { return linked_.value; }

 protected:
  void start() override;
  void update() override;

 private:
  void dragTo(const Vec3& p);

  NotCopied<bool> dragging_;
  NotCopied<bool> linked_;
};

}  // namespace ink
