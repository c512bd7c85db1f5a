/*
 * Checks that a world text loaded as a template has no sprite, while an instantiated copy has one
 * laid out from the JSON settings. The test needs a real font, so it skips where the finder has
 * none to offer.
 */
#include <gtest/gtest.h>

#include "engine/render/register_render.h"
#include "engine/ui/font_finder.h"
#include "engine/ui/world_text.h"
#include "ui_fixture.h"

namespace ink {
namespace {

class WorldTextUi : public test::UiTest {};

TEST_F(WorldTextUi, CopiesFromTemplatesDrawTheirText) {
  if (!findSystemFont(FontDef{})) GTEST_SKIP() << "no font with CJK coverage is installed";
  registerRenderTypes(t->componentTypes());
  registerUiComponents(t->componentTypes());
  t.dir().write("content/Prefabs/Name.json", R"({"name": "OpponentName", "components": [
    {"type": "WorldText", "text": "对手", "fontSize": 40, "pixelsPerUnit": 80,
     "alignment": 7, "color": [1, 0.9, 0.2]}]})");
  const GameObject& tmpl = t->resources().requireTemplate("Prefabs/Name");
  EXPECT_EQ(tmpl.getComponent<WorldText>()->sprite(), nullptr) << "a template draws nothing";
  WorldText* copy = scene->instantiate(tmpl).getComponent<WorldText>();
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->sprite(), nullptr);
  // The 7 in the JSON reads back as LowerCenter, which puts the pivot at the middle of the bottom
  // edge.
  EXPECT_EQ(copy->alignment(), TextAnchor::LowerCenter);
  EXPECT_EQ(copy->pivot(), Vec2(0.5f, 0));
  // 80 pixels make one unit, so a block 40 pixels high would be 0.5 units high.
  EXPECT_NEAR(copy->size().y, static_cast<float>(copy->block().height) / 80, 1e-4f);
  EXPECT_FLOAT_EQ(copy->color().g, 0.9f);
}

}  // namespace
}  // namespace ink
