#pragma once

namespace ink {

class Scene;

/// A playground for the engine: a ground, a row of boxes and a wheel welded together, falling.
void buildSandboxScene(Scene& scene);

}  // namespace ink
