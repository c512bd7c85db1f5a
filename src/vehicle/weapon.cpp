#include "vehicle/weapon.h"

#include "engine/render/animation_trigger.h"
#include "game/ab_test_manager.h"

namespace ink {

void Weapon::start() {
  const ABTestManager* ab = ABTestManager::instance.get();
  if (ab && ab->pokeyWeapons) pokeAnim = gameObject().getComponent<AnimationTrigger>();
}

}  // namespace ink
