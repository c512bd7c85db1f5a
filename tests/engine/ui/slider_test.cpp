/*
 * Checks the slider's value rules and how its value, its visuals and the pointer drive one
 * another. The fixture builds a slider with a fill and a handle and records each value its
 * listener hears. Some tests set values or ranges directly and compare the result with that
 * record; others read the fill's anchors and the handle's place, or move the pointer through whole
 * frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/ui/slider.h"
#include "ui_fixture.h"

namespace ink {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A 400x40 slider at the screen centre (x 340..740) with a fill area inset 20 at each end
// (x 360..720), a fill and a handle.
class SliderTest : public test::UiTest {
 protected:
  SliderTest() {
    GameObject& go = box("slider", RectLayout::at({.5f, .5f}, {400, 40}));
    slider = &go.addComponent<Slider>();
    GameObject& area = addUiObject(*scene, "fillArea", go, RectLayout::stretch(20));
    // The stretch insets all four sides by 20; a delta of 0 in y gives the area the slider's full
    // height of 40 back, while -40 keeps the inset at the two ends.
    area.getComponent<RectTransform>()->setSizeDelta({-40, 0});
    fill = &box("fill", RectLayout::stretch(), &area);
    handle = &box("handle", RectLayout{{0, .5f}, {0, .5f}, {.5f, .5f}, {0, 0}, {30, 60}}, &area);
    slider->setFillRect(fill->getComponent<RectTransform>());
    slider->setHandleRect(handle->getComponent<RectTransform>());
    slider->onValueChanged().add([this](float v) { heard.push_back(v); });
  }
  Slider* slider = nullptr;
  GameObject* fill = nullptr;
  GameObject* handle = nullptr;
  std::vector<float> heard;
};

// Rounding comes before the limits are applied: in whole steps 0.5 rounds to 1 and is then held to
// the maximum of 0.8, so the result need not be whole.
TEST_F(SliderTest, ValueAlwaysWithinRange) {
  struct Case {
    float min, max;
    bool whole;
    float set, expected;
  } cases[] = {
      {0, 1, false, 0.25f, 0.25f},    {0, 1, false, 2, 1},
      {0, 1, false, -3, 0},           {0, 1, false, kNaN, 0},
      {0, 1, false, kInf, 1},         {-5, 5, false, -kInf, -5},
      {0, 10, true, 3.6f, 4},         {0, 10, true, -0.4f, 0},
      {0, 10, true, 9.5f, 10},        {2, 2, false, 7, 2},
      {0.2f, 0.8f, true, 0.5f, 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "[" << c.min << ", " << c.max << "] whole " << c.whole << " set " << c.set);
    // The rows share one slider, so whole steps are switched off first; otherwise the last row's
    // setting would still apply while the new range goes in.
    slider->setWholeNumbers(false);
    slider->setRange(c.min, c.max);
    slider->setWholeNumbers(c.whole);
    slider->setValue(c.set);
    EXPECT_FLOAT_EQ(slider->value(), c.expected);
    EXPECT_GE(slider->value(), slider->minValue());
    EXPECT_LE(slider->value(), slider->maxValue());
  }
}

TEST_F(SliderTest, RangeChangesPullTheValueAlong) {
  slider->setRange(0, 10);
  slider->setValue(9);
  // Drops what the setup was heard to do, leaving only the changes made by moving the limits.
  heard.clear();
  slider->setMaxValue(5);
  EXPECT_FLOAT_EQ(slider->value(), 5);
  slider->setMinValue(8);  // past the maximum: the maximum follows
  EXPECT_FLOAT_EQ(slider->maxValue(), 8);
  EXPECT_FLOAT_EQ(slider->value(), 8);
  // Limits that are not finite are ignored: both ends stay at 8 and nothing more is heard.
  slider->setMinValue(kNaN);
  slider->setMaxValue(kInf);
  EXPECT_FLOAT_EQ(slider->minValue(), 8);
  EXPECT_FLOAT_EQ(slider->maxValue(), 8);
  EXPECT_EQ(heard, (std::vector<float>{5, 8}));
}

TEST_F(SliderTest, ListenersHearOnlyRealChanges) {
  slider->setValue(0.5f);
  slider->setValue(0.5f);
  slider->setValue(3);
  slider->setValue(4);  // still 1 once kept in range
  // Changes the value but must leave no entry in heard.
  slider->setValueWithoutNotify(0.1f);
  EXPECT_EQ(heard, (std::vector<float>{0.5f, 1}));
  EXPECT_FLOAT_EQ(slider->value(), 0.1f);
}

TEST_F(SliderTest, FillAndHandleFollowTheValue) {
  slider->setRange(10, 20);
  slider->setValue(12.5f);
  const auto& f = *fill->getComponent<RectTransform>();
  EXPECT_FLOAT_EQ(f.anchorMin().x, 0);
  // (12.5 - 10) / (20 - 10) = 0.25 of the 360 wide area is 90 pixels, so the fill ends at 360 + 90
  // = 450, where the handle is centred.
  EXPECT_FLOAT_EQ(f.anchorMax().x, 0.25f);
  EXPECT_FLOAT_EQ(f.anchorMax().y, 1) << "the other axis is left alone";
  test::expectRectNear(f.screenRect(), {360, 940, 90, 40});
  EXPECT_FLOAT_EQ(handle->getComponent<RectTransform>()->screenRect().center().x, 450);

  // The fill now grows from the right end, so the same quarter covers 0.75..1.
  slider->setDirection(SliderDirection::RightToLeft);
  EXPECT_FLOAT_EQ(f.anchorMin().x, 0.75f);
  EXPECT_FLOAT_EQ(f.anchorMax().x, 1);
}

TEST_F(SliderTest, DraggingSetsTheValue) {
  slider->setRange(0, 100);
  // (450 - 360) / 360 = 0.25 of a range of 100.
  press({450, 960});  // a quarter along the fill area
  EXPECT_NEAR(slider->value(), 25, 1e-3f);
  moveTo({630, 990});  // dragging need not stay on the slider
  EXPECT_NEAR(slider->value(), 75, 1e-3f);
  moveTo({2000, 960});
  EXPECT_FLOAT_EQ(slider->value(), 100);
  release();
  moveTo({360, 960});
  EXPECT_FLOAT_EQ(slider->value(), 100) << "after release the pointer no longer drives it";

  slider->setWholeNumbers(true);
  // 2.2 / 360 of 100 is about 0.61, which rounds to 1.
  press({362.2f, 960});
  EXPECT_FLOAT_EQ(slider->value(), 1);
  release();

  slider->setInteractable(false);
  // The middle would give 50 if the slider still took input.
  press({540, 960});
  EXPECT_FLOAT_EQ(slider->value(), 1);
}

}  // namespace
}  // namespace ink
