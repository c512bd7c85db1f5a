#include "scenes/sandbox_visuals.h"

namespace ink {

void addSandboxVisuals(Scene&) {}

}  // namespace ink
