#pragma once

#include <array>

#include "engine/core/math.h"

namespace ink {

class Collider2D;
class GameObject;
class Rigidbody2D;

/// One point of a contact.
struct ContactPoint2D {
  /// World position, metres.
  Vec2 point{0, 0};
  /// Unit vector from the other collider towards the receiver's own.
  Vec2 normal{0, 0};
  /// Metres; negative when the shapes overlap.
  float separation = 0;
};

/// What onCollisionEnter2D receives. Pointers are valid for the duration of the call.
struct Collision2D {
  /// The other collider of the contact.
  Collider2D* collider = nullptr;
  /// The receiver's own collider.
  Collider2D* otherCollider = nullptr;
  /// Body of the other collider; null when it has none of its own (a static collider).
  Rigidbody2D* rigidbody = nullptr;
  /// Body of the receiver's collider, may be null likewise.
  Rigidbody2D* otherRigidbody = nullptr;
  /// The other body's velocity minus the receiver's, in metres per second, as the contact
  /// began (before the solver pushed the bodies apart).
  Vec2 relativeVelocity{0, 0};
  /// Points filled in `contacts`, 0 to 2.
  int contactCount = 0;
  std::array<ContactPoint2D, 2> contacts{};

  /// The other collider's object.
  GameObject& gameObject() const;
};

}  // namespace ink
