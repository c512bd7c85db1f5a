#include "scenes/loader_scene.h"

#include "engine/core/scene.h"
#include "scenes/level_loader.h"

namespace ink {

void buildLoaderScene(Scene& scene) {
  GameObject& loader = scene.createObject("LevelLoader");
  GameObject& slider = scene.createObject("slider", &loader.transform());
  loader.addComponent<LevelLoader>().slider = &slider;
}

}  // namespace ink
