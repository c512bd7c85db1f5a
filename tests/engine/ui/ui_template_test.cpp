/*
 * Loads a panel from a JSON template, instantiates it under the canvas and checks that the copy is
 * a working object whose references lead into itself. The fixture registers the UI component types
 * and writes the template into the temporary content directory, and the test then compares
 * template and copy side by side. A click at the end shows that a listener added to the template's
 * button does not hear the copy's.
 */
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "ui_fixture.h"

namespace ink {
namespace {

// The slider's value of -3 lies below its minimum of 0, and the fill's anchorMax starts at 1, so a
// copy that has clamped its value and resized its fill can be told from the raw template.
constexpr const char* kPanel = R"({
  "name": "Panel",
  "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                  "sizeDelta": [0, 0]}],
  "children": [
    {"name": "Slider",
     "components": [{"type": "RectTransform", "sizeDelta": [400, 40]},
                    {"type": "Slider", "minValue": 0, "maxValue": 1, "value": -3,
                     "fillRect": "Slider/Fill"}],
     "children": [{"name": "Fill", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"type": "Image", "color": [0, 1, 0]}]}]},
    {"name": "Ok",
     "components": [{"type": "RectTransform", "sizeDelta": [200, 80], "anchoredPosition": [0, -200]},
                    {"type": "Image"}, {"type": "Button", "targetGraphic": "Ok"}]}
  ]
})";

class UiTemplates : public test::UiTest {
 protected:
  UiTemplates() {
    registerUiComponents(t->componentTypes());
    t.dir().write("content/Prefabs/Panel.json", kPanel);
  }
};

TEST_F(UiTemplates, CopiesAreLiveAndPointIntoThemselves) {
  const GameObject& tmpl = t->resources().requireTemplate("Prefabs/Panel");
  Button* tmplButton = tmpl.find("Ok")->getComponent<Button>();
  int templateClicks = 0;
  tmplButton->onClick().add([&] { ++templateClicks; });

  GameObject& copy = scene->instantiate(tmpl, &canvas->transform());
  auto* slider = copy.find("Slider")->getComponent<Slider>();
  ASSERT_NE(slider, nullptr);
  EXPECT_FLOAT_EQ(slider->value(), 0) << "a raw template value is kept in range";
  ASSERT_EQ(slider->fillRect(), copy.find("Slider/Fill")->getComponent<RectTransform>());
  EXPECT_FLOAT_EQ(slider->fillRect()->anchorMax().x, 0);
  EXPECT_FLOAT_EQ(tmpl.find("Slider/Fill")->getComponent<RectTransform>()->anchorMax().x, 1)
      << "the template is left alone";

  auto* button = copy.find("Ok")->getComponent<Button>();
  EXPECT_EQ(button->targetGraphic(), copy.find("Ok")->getComponent<UiImage>());
  EXPECT_EQ(button->onClick().size(), 0u) << "listeners stay with the object they were added to";
  test::expectRectNear(copy.find("Ok")->getComponent<RectTransform>()->screenRect(),
                       {440, 1120, 200, 80});
  // This is the centre of the rect checked above: 440 + 200 / 2 = 540 and 1120 + 80 / 2 = 1160.
  click({540, 1160});
  EXPECT_EQ(templateClicks, 0);
}

}  // namespace
}  // namespace ink
