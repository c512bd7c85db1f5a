#pragma once

namespace ink {

class Scene;

/// The scene of one fight: the controller and everything it reaches.
void buildGameScene(Scene& scene);

}  // namespace ink
