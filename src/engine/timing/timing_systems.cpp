/*
 * Registers the engine's two timing systems, each constructed with a reference to the engine.
 */
#include "engine/timing/timing_systems.h"

#include "engine/core/engine.h"
#include "engine/timing/scheduler.h"
#include "engine/timing/tweens.h"

namespace ink {

void registerTimingSystems(Engine& engine) {
  engine.addSystem<Scheduler>(engine);
  engine.addSystem<Tweens>(engine);
}

}  // namespace ink
