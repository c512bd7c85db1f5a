#pragma once

#include <vector>

class b2Body;

namespace ink {

class Rigidbody2D;

/// Dynamic bodies welded rigidly to one another, simulated as one Box2D body that carries all
/// their fixtures: a weld that cannot bend costs the solver nothing. Each member keeps its own
/// Box2D body, switched off and empty, for when the group parts. The world owns the groups.
struct RigidGroup {
  /// Dynamic; its user data names no component.
  b2Body* body = nullptr;
  /// In the order the world found them; the first one's settings (drag, gravity scale) move
  /// the group.
  std::vector<Rigidbody2D*> members;
};

}  // namespace ink
