#include "engine/base/persist.h"

namespace ink {

void persistWrites() {}

}  // namespace ink
