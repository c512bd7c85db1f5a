/*
 * Ignores the path, since writes need no extra step here.
 */
#include "engine/base/persist.h"

namespace ink {

void persistWrites(const std::filesystem::path&) {}

}  // namespace ink
