/*
 * Small helpers for building UI in code: a canvas object is made first, further objects are hung
 * below it or each other, and a separate call registers the component types so that templates can
 * create them too.
 */
#include "engine/ui/ui_builder.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/world_text.h"

namespace ink {

GameObject& addCanvas(Scene& scene, std::string name, int sortOrder) {
  GameObject& go = scene.createObject(std::move(name));
  go.addComponent<RectTransform>();
  go.addComponent<Canvas>().setSortOrder(sortOrder);
  return go;
}

GameObject& addUiObject(Scene& scene, std::string name, GameObject& parent,
                        const RectLayout& layout) {
  // The parent link is what puts the object on a canvas: a walk starts at the canvas's object and
  // goes down through child transforms, reaching only what hangs there.
  GameObject& go = scene.createObject(std::move(name), &parent.transform());
  go.addComponent<RectTransform>().setLayout(layout);
  return go;
}

void registerUiComponents(ComponentRegistry& registry) {
  registry.add<Canvas>();
  registry.add<RectTransform>();
  registry.add<CanvasGroup>();
  registry.add<UiImage>();
  registry.add<RawImage>();
  registry.add<Text>();
  registry.add<RichText>();
  registry.add<Button>();
  registry.add<Slider>();
  registry.add<InputField>();
  registry.add<WorldText>();
}

}  // namespace ink
