#pragma once

namespace ink {

class ComponentRegistry;

/// Makes the physics components known to templates by name.
void registerPhysicsTypes(ComponentRegistry& registry);

}  // namespace ink
