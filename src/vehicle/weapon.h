#pragma once

#include "engine/core/component_t.h"
#include "engine/core/game_object.h"
#include "engine/render/animation_trigger.h"

namespace ink {

/// Marks a weapon piece: where a speared rider sticks, whether it takes joints, its poke
/// animation.
class Weapon : public ComponentT<Weapon> {
 public:
  static constexpr const char* kTypeName = "Weapon";
  static void describe(Fields<Weapon>& f);

  Ref<GameObject> stickPoint;
  /// A poking weapon makes no joints of its own; others may still join to it.
  bool poking = false;
  bool animatePoke = false;
  /// The weapon's own animation; taken only in the cohort that pokes.
  Ref<AnimationTrigger> pokeAnim;

 protected:
  void start() override;
};

}  // namespace ink
