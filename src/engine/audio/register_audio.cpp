/*
 * Registers AudioSource, the one component type this function adds to the registry.
 */
#include "engine/audio/register_audio.h"

#include "engine/audio/audio_source.h"
#include "engine/core/component_registry.h"

namespace ink {

void registerAudioTypes(ComponentRegistry& registry) {
  registry.add<AudioSource>();
}

}  // namespace ink
