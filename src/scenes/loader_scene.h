#pragma once

namespace ink {

class Scene;

/// The first scene: a LevelLoader that reads the channel and loads the game scene.
void buildLoaderScene(Scene& scene);

}  // namespace ink
