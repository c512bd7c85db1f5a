/*
 * Plays a particle effect when this object collides with one tagged as an enemy point; other
 * contacts do nothing, and an unset effect is skipped.
 */
#include "fight/spear_hit.h"

#include "engine/core/fields.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "game/game_layers.h"

namespace ink {

void SpearHit::onCollisionEnter2D(const Collision2D& collision) {
  if (!collision.collider || !collision.collider->gameObject().compareTag(GameTags::EnemyPoint))
    return;
  if (ParticleSystem* ps = hit.get()) ps->play();
}

void SpearHit::describe(Fields<SpearHit>& f) {
  f("hit", &SpearHit::hit);
}

template class ComponentT<SpearHit>;

}  // namespace ink
