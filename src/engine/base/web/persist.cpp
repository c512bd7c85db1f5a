#include "engine/base/persist.h"

#include <emscripten.h>

namespace ink {

void persistWrites(const std::filesystem::path& file) {
  // The page's pre-run script keeps the copies in order (web/pre.js).
  EM_ASM({ Module.inkPersistNow(UTF8ToString($0)); }, file.c_str());
}

}  // namespace ink
