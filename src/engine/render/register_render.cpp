/*
 * Adds the rendering component types to the registry it is given. Each type has its own line, so a
 * new rendering component must be added here as well before the registry can know it.
 */
#include "engine/render/register_render.h"

#include "engine/core/component_registry.h"
#include "engine/render/animation_trigger.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"

namespace ink {

void registerRenderTypes(ComponentRegistry& registry) {
  registry.add<Camera>();
  registry.add<Light>();
  registry.add<MeshRenderer>();
  registry.add<SpriteRenderer>();
  registry.add<LineRenderer>();
  registry.add<ParticleSystem>();
  registry.add<AnimationTrigger>();
}

}  // namespace ink
