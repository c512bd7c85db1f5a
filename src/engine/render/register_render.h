#pragma once

namespace ink {

class ComponentRegistry;

/// Makes the rendering components known to templates by name.
void registerRenderTypes(ComponentRegistry& registry);

}  // namespace ink
