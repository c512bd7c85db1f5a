#pragma once

#include "engine/core/component_t.h"

namespace ink {

/// On every boss template: which boss arena the fight takes place in.
class Boss : public ComponentT<Boss> {
 public:
  static constexpr const char* kTypeName = "Boss";
  static void describe(Fields<Boss>& f);

  /// Index into the level manager's boss arenas.
  int arenaID = 0;
};

}  // namespace ink
