/*
 * Looks up the weapon's own animation once at start, and only when the A/B test manager exists
 * with pokeyWeapons on; otherwise pokeAnim is left as it was.
 */
#include "vehicle/weapon.h"

#include "engine/core/fields.h"
#include "engine/render/animation_trigger.h"
#include "game/ab_test_manager.h"

namespace ink {

void Weapon::start() {
  const ABTestManager* ab = ABTestManager::instance.get();
  if (ab && ab->pokeyWeapons) pokeAnim = gameObject().getComponent<AnimationTrigger>();
}

void Weapon::describe(Fields<Weapon>& f) {
  f("stickPoint", &Weapon::stickPoint)("poking", &Weapon::poking)("animatePoke",
                                                                  &Weapon::animatePoke);
}

template class ComponentT<Weapon>;

}  // namespace ink
