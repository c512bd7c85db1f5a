/*
 * Assembles the game on a fresh engine. It adds the systems first, then the component types, the
 * layers and finally the scenes, so what a scene needs is registered before the scene itself.
 * Later steps depend on earlier ones, so the order of the calls matters.
 */
#include "scenes/scenes.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/register_audio.h"
#include "engine/core/engine.h"
#include "engine/net/web_requests.h"
#include "engine/physics/physics_world2d.h"
#include "engine/physics/register_physics.h"
#include "engine/render/camera_registry.h"
#include "engine/render/image_library.h"
#include "engine/render/register_render.h"
#include "engine/timing/timing_systems.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_system.h"
#include "game/game_layers.h"
#include "scenes/game_scene.h"
#include "scenes/game_types.h"
#include "scenes/level_loader.h"
#include "scenes/loader_scene.h"
#include "scenes/sandbox_scene.h"
#include "services/overlay/service_overlay.h"
#include "services/service_hub.h"

namespace ink {

void registerScenes(Engine& engine) {
  engine.addScene(SceneDef{"Loader", buildLoaderScene});
  engine.addScene(SceneDef{"Game", buildGameScene});
  engine.addScene(SceneDef{"sandbox", buildSandboxScene});
}

void installGame(Engine& engine, const ServicesConfig& services) {
  registerTimingSystems(engine);
  engine.addSystem<WebRequests>(engine);
  engine.addSystem<PhysicsWorld2D>(engine);
  registerPhysicsTypes(engine.componentTypes());
  engine.addSystem<CameraRegistry>();
  engine.addSystem<ImageLibrary>(engine);
  registerRenderTypes(engine.componentTypes());
  engine.addSystem<AudioSystem>(engine);
  registerAudioTypes(engine.componentTypes());
  engine.addSystem<UiSystem>(engine);
  registerUiComponents(engine.componentTypes());
  // The hub takes the run's service configuration. The returned reference is needed at once to
  // reach the simulated publisher.
  ServiceHub& hub = engine.addSystem<ServiceHub>(engine, services);
  // The hook holds the engine by reference, so it must not be called after the engine is gone.
  hub.simulatedPublisher().setQuitHook([&engine] { engine.requestQuit(); });
  ServiceOverlay::create(engine);
  GameLayers::name(engine.layers());
  // Looks up the physics world, so it has to come after the line that adds PhysicsWorld2D.
  GameLayers::configure(engine.system<PhysicsWorld2D>());
  registerGameTypes(engine.componentTypes());
  engine.componentTypes().add<LevelLoader>();  // the loader scene's own component
  registerScenes(engine);
}

}  // namespace ink
