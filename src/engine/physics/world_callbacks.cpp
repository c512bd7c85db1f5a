/*
 * Looks up the layers of both fixtures' colliders in the matrix; a pair where either fixture lacks
 * a collider collides.
 */
#include "engine/physics/world_callbacks.h"

#include "engine/physics/box2d_links.h"
#include "engine/physics/collider2d.h"

namespace ink {

bool LayerFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  const Collider2D* ca = colliderOf(*a);
  const Collider2D* cb = colliderOf(*b);
  if (!ca || !cb) return true;
  return matrix_.collides(ca->layer(), cb->layer());
}

}  // namespace ink
