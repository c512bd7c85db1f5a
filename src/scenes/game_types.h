#pragma once

namespace ink {

class ComponentRegistry;

/// Makes the game's component types known by name, for templates in content/.
void registerGameTypes(ComponentRegistry& registry);

}  // namespace ink
