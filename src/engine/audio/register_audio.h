#pragma once

namespace ink {

class ComponentRegistry;

/// Makes the audio components known to templates by name.
void registerAudioTypes(ComponentRegistry& registry);

}  // namespace ink
