#pragma once

namespace ink {

class Engine;

/// Adds the Scheduler, then the Tweens (which step after it and use it for delayed calls).
void registerTimingSystems(Engine& engine);

}  // namespace ink
