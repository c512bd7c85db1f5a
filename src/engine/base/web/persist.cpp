#include "engine/base/persist.h"

#include <emscripten.h>

namespace ink {

void persistWrites() {
  // The page's pre-run script keeps the copies in order (web/pre.js).
  EM_ASM({ Module.inkPersistNow(); });
}

}  // namespace ink
