#pragma once

namespace ink {

class Scene;

/// Cameras, lights and renderers for the sandbox's objects.
void addSandboxVisuals(Scene& scene);

}  // namespace ink
