#pragma once

#include <string>

#include "engine/core/component_registry.h"
#include "engine/ui/rect_transform.h"

namespace ink {

class Scene;

/// A root object with a Canvas and the RectTransform that spans it.
GameObject& addCanvas(Scene& scene, std::string name, int sortOrder = 0);

/// An object under `parent` with a RectTransform laid out as given.
GameObject& addUiObject(Scene& scene, std::string name, GameObject& parent,
                        const RectLayout& layout);

/// Makes the user-interface components known to templates by their type names.
void registerUiComponents(ComponentRegistry& registry);

}  // namespace ink
