#pragma once

namespace ink {

class Engine;
struct ServicesConfig;

/// Registers every scene of the game in build order: the loader (0), the game (1), then the
/// engine's sandbox for trying physics and rendering by hand.
void registerScenes(Engine& engine);

/// Everything a run of the game needs on a fresh engine: the timing and physics systems, the
/// simulated outside services, the game's component types and layers, and the scenes.
void installGame(Engine& engine, const ServicesConfig& services);

}  // namespace ink
