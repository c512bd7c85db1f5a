#pragma once

#include "engine/core/fields.h"

namespace ink {

/// The figure on a cart's seat whose fate decides the fight.
class Rider : public ComponentT<Rider> {
 public:
  static constexpr const char* kTypeName = "Rider";
  static void describe(Fields<Rider>& f) { f("isEnemy", &Rider::isEnemy); }

  bool isEnemy = false;
};

}  // namespace ink
