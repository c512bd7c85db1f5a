#pragma once

#include "engine/core/fields.h"

namespace ink {

/// Marks a weapon piece: where a speared rider sticks, whether it takes joints, its poke
/// animation.
class Weapon : public ComponentT<Weapon> {
 public:
  static constexpr const char* kTypeName = "Weapon";
  static void describe(Fields<Weapon>& f) {
    f("stickPoint", &Weapon::stickPoint)("poking", &Weapon::poking)("animatePoke",
                                                                    &Weapon::animatePoke);
  }

  Ref<GameObject> stickPoint;
  bool poking = false;
  bool animatePoke = false;
  /// The weapon's own animation component.
  Ref<Component> pokeAnim;
};

}  // namespace ink
