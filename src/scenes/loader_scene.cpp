/*
 * Builds the scene shown during loading: an object whose LevelLoader does the work, and a static
 * canvas over it. The bar is a fixed decoration, not tied to the load's progress.
 */
#include "scenes/loader_scene.h"

#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_image.h"
#include "scenes/game_ui_kit.h"
#include "scenes/level_loader.h"

namespace ink {

void buildLoaderScene(Scene& scene) {
  GameObject& loader = scene.createObject("LevelLoader");
  GameObject& slider = scene.createObject("slider", &loader.transform());
  loader.addComponent<LevelLoader>().slider = &slider;
  // What shows while the game scene loads: the game's name on its paper, in the palette.
  GameObject& canvas = addCanvas(scene, "LoaderCanvas");
  addPanel(scene, "backdrop", canvas, RectLayout::stretch(), palette::kInk);
  addCard(scene, "badge", canvas, centred({.5f, .5f}, {640, 220}, {0, 80}), palette::kPaper);
  // Shares the badge's centre and is 40 units smaller each way, leaving a 20-unit margin. addText
  // treats "inkcart" as a message id.
  Text& title = addText(scene, "title", canvas, centred({.5f, .5f}, {600, 180}, {0, 80}), "inkcart",
                        120, palette::kInk);
  title.setAlignment(TextAnchor::MiddleCenter);
  addCard(scene, "bar", canvas, centred({.5f, .5f}, {420, 28}, {0, -120}), palette::kAccent,
          Shape::Pill);
}

}  // namespace ink
