/*
 * Describes arenaID as a field of Boss and instantiates its component base.
 */
#include "levels/boss.h"

#include "engine/core/fields.h"

namespace ink {

void Boss::describe(Fields<Boss>& f) {
  f("arenaID", &Boss::arenaID);
}

template class ComponentT<Boss>;

}  // namespace ink
