#pragma once

#include <vector>

#include "engine/physics/physics_world2d.h"

namespace ink {

/// Keeps Box2D poses and scene transforms in step. Before a step, pull() teleports bodies whose
/// transforms game code moved and reshapes colliders whose objects moved on their bodies;
/// after it, push() writes the bodies' poses back to their transforms, parents first.
class PhysicsWorld2D::PoseSync {
 public:
  // Enabled bodies.
  void add(Rigidbody2D& rb);
  void remove(Rigidbody2D& rb);
  /// The body's object moved in the hierarchy: its place in the write-back order may change.
  void reparented(Rigidbody2D& rb);

  // Colliders on a static body of their own, and colliders below their body's object.
  void addStandalone(Collider2D& c);
  void addCompound(Collider2D& c);
  void remove(Collider2D& c);

  void pull();
  void push();

  /// Enabled bodies, parents first once pull() has run; removed ones leave null holes until
  /// then.
  const std::vector<Rigidbody2D*>& bodies() const { return bodies_; }
  const std::vector<Collider2D*>& standalone() const { return standalone_; }

 private:
  void compact();
  void teleport(Rigidbody2D& rb);
  template <class T>
  static void listRemove(std::vector<T*>& list, T& item, int& slot);

  std::vector<Rigidbody2D*> bodies_;
  bool dirty_ = false;  // holes or order to fix
  std::vector<Collider2D*> standalone_;
  std::vector<Collider2D*> compound_;
};

}  // namespace ink
