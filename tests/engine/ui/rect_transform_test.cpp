/*
 * Checks where rectangles end up: in their own units, on the screen, inside one another, and on
 * screens of other sizes. The placement tests build a parent and a child from a table row and
 * compare both the queried rectangles and the drawn quad with it. The bounds tests convert
 * rectangles between objects that are scaled or turned, and the scaling tests resize the screen
 * and read the canvas back. Layout units run upwards from a pivot while screen pixels run
 * downwards from the top left, so y values flip between the two.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace ink {
namespace {

using test::expectRectNear;

// A child laid out inside a parent; both may carry a Transform scale and rotation. Expected
// values worked out by hand on the 1080x1920 screen (canvas origin at the screen centre).
struct PlacementCase {
  const char* name;
  RectLayout parent;
  Vec3 parentScale;
  RectLayout child;
  Vec3 childScale;
  float childAngle;
  // Measured from the child's own pivot, y up, and not touched by its scale: a 100x100 box with
  // its pivot at the bottom right spans x -100..0 and y 0..100.
  Rect2D local;   // child.rect()
  // In pixels with y down; for a turned child it is the upright box around it, so 200x100 turned
  // by 90 degrees becomes 100x200.
  Rect2D screen;  // child.screenRect()
};

// GoogleTest finds this by its name and argument type and uses it to print the case in its output
// instead of raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) {
  *os << c.name;
}

// RectLayout's fields are anchor min, anchor max, pivot, position and size delta. The top bar
// shows them at work: its anchors span the 1080 width, so a delta of -100 leaves 980, and centring
// that on 540 starts it at x 50. Its top edge hangs 30 below the top of the screen. In the
// mirrored case the left half, -200..0, turns into 0..200 and lands at x 540..740.
const PlacementCase kPlacements[] = {
    {"centred fixed size",
     RectLayout::stretch(),
     {1, 1, 1},
     RectLayout::at({.5f, .5f}, {200, 100}),
     {1, 1, 1},
     0,
     {-100, -50, 200, 100},
     {440, 910, 200, 100}},
    {"bottom left corner moved in",
     RectLayout::stretch(),
     {1, 1, 1},
     RectLayout::at({0, 0}, {100, 50}, {10, 20}),
     {1, 1, 1},
     0,
     {0, 0, 100, 50},
     {10, 1850, 100, 50}},
    {"stretched with an inset",
     RectLayout::stretch(),
     {1, 1, 1},
     RectLayout::stretch(20),
     {1, 1, 1},
     0,
     {-520, -940, 1040, 1880},
     {20, 20, 1040, 1880}},
    {"top bar stretched across",
     RectLayout::stretch(),
     {1, 1, 1},
     RectLayout{{0, 1}, {1, 1}, {.5f, 1}, {0, -30}, {-100, 80}},
     {1, 1, 1},
     0,
     {-490, -80, 980, 80},
     {50, 30, 980, 80}},
    // With stretched anchors the pivot also picks the point between them it is placed from.
    {"stretched across, pivot on the left",
     RectLayout::stretch(),
     {1, 1, 1},
     RectLayout{{0, .5f}, {1, .5f}, {0, .5f}, {10, 0}, {-100, 50}},
     {1, 1, 1},
     0,
     {0, -25, 980, 50},
     {10, 935, 980, 50}},
    {"pivot at the bottom right",
     RectLayout::stretch(),
     {1, 1, 1},
     RectLayout{{.5f, .5f}, {.5f, .5f}, {1, 0}, {0, 0}, {100, 100}},
     {1, 1, 1},
     0,
     {-100, 0, 100, 100},
     {440, 860, 100, 100}},
    {"corner of a scaled parent",
     RectLayout::at({.5f, .5f}, {200, 200}),
     {2, 2, 1},
     RectLayout::at({0, 1}, {50, 50}),
     {1, 1, 1},
     0,
     {0, -50, 50, 50},
     {340, 760, 100, 100}},
    {"own scale about its pivot",
     RectLayout::stretch(),
     {1, 1, 1},
     RectLayout{{.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}, {100, 100}},
     {.5f, .5f, 1},
     0,
     {0, 0, 100, 100},
     {540, 910, 50, 50}},
    {"left half of a mirrored parent",
     RectLayout::at({.5f, .5f}, {400, 200}),
     {-1, 1, 1},
     RectLayout{{0, 0}, {.5f, 1}, {.5f, .5f}, {0, 0}, {0, 0}},
     {1, 1, 1},
     0,
     {-100, -100, 200, 200},
     {540, 860, 200, 200}},
    {"turned a quarter",
     RectLayout::stretch(),
     {1, 1, 1},
     RectLayout::at({.5f, .5f}, {200, 100}),
     {1, 1, 1},
     90,
     {-100, -50, 200, 100},
     {490, 860, 100, 200}},
};

class Placement : public test::UiTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, RectAndScreenRect) {
  const PlacementCase& c = GetParam();
  GameObject& parent = box("parent", c.parent);
  // Scale and angle are set after the layout, and the rectangles are read with no frame run in
  // between, so the queries must work from the current transforms.
  parent.transform().setLocalScale(c.parentScale);
  GameObject& child = box("child", c.child, &parent);
  child.transform().setLocalScale(c.childScale);
  child.transform().setLocalEulerAngles({0, 0, c.childAngle});
  const auto& rt = *child.getComponent<RectTransform>();
  expectRectNear(rt.rect(), c.local);
  expectRectNear(rt.screenRect(), c.screen);

  // The frame's walk (drawing, hits) must place it exactly where the on-demand query does.
  const DrawList2D list = draw();
  // One quad for each box, parent first, so index 1 is the child; the canvas adds none of its own.
  ASSERT_EQ(list.quads.size(), 2u);
  const auto corners = rt.screenCorners();
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(list.quads[1].corners[i].x, corners[static_cast<size_t>(i)].x, 1e-3f);
    EXPECT_NEAR(list.quads[1].corners[i].y, corners[static_cast<size_t>(i)].y, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Layout, Placement, ::testing::ValuesIn(kPlacements), [](const auto& info) {
  std::string n = info.param.name;
  // GoogleTest accepts only letters, digits and underscores in parameter names, so "turned a
  // quarter" becomes "turned_a_quarter". Names must still differ after this.
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

class BoundsIn : public test::UiTest {};

// Each row takes the corners of one rectangle into another's units and expects the upright box
// around them. The slot fills the top left 50x50 of a frame spanning -100..100, hence {-100, 50,
// 50, 50}; seen from the canvas the frame's scale of 2 doubles that to {-200, 100, 100, 100}. In
// the turned rectangle the item's width and height change places.
TEST_F(BoundsIn, ConvertsCornersIntoTheOtherRectsSpace) {
  GameObject& frame = box("frame", RectLayout::at({.5f, .5f}, {200, 200}));
  frame.transform().setLocalScale({2, 2, 1});
  GameObject& slot = box("slot", RectLayout::at({0, 1}, {50, 50}), &frame);
  GameObject& turned = box("turned", RectLayout::at({.5f, .5f}, {10, 10}));
  turned.transform().setLocalEulerAngles({0, 0, 90});
  GameObject& item = box("item", RectLayout::at({.5f, .5f}, {200, 100}));
  const auto& f = *frame.getComponent<RectTransform>();
  const auto& s = *slot.getComponent<RectTransform>();
  const auto& c = *canvas->getComponent<RectTransform>();

  struct Case {
    const char* what;
    const RectTransform& from;
    const RectTransform& into;
    Rect2D expected;
  } cases[] = {
      // The parent's scale does not change the child's place in the parent's own units.
      {"slot in its scaled frame", s, f, {-100, 50, 50, 50}},
      {"frame in its slot", f, s, {0, -200, 200, 200}},
      {"scaled frame in the canvas", f, c, {-200, -200, 400, 400}},
      {"slot in the canvas", s, c, {-200, 100, 100, 100}},
      {"item in a turned rect",
       *item.getComponent<RectTransform>(),
       *turned.getComponent<RectTransform>(),
       {-50, -100, 100, 200}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    expectRectNear(k.from.boundsIn(k.into), k.expected);
  }

  // A scale of zero has no inverse, so no point can be converted into the frame; the result must
  // be an empty rectangle, not infinities or NaN.
  frame.transform().setLocalScale({0, 0, 1});
  EXPECT_EQ(c.boundsIn(f), Rect2D{}) << "nothing fits in a rect scaled to nothing";
}

// Every setter here is followed by a read with no frame between them, so a rectangle that is only
// refreshed by the frame's layout would fail.
TEST_F(BoundsIn, ChangesShowAtOnce) {
  GameObject& a = box("a", RectLayout::at({.5f, .5f}, {100, 100}));
  auto& rt = *a.getComponent<RectTransform>();
  rt.setAnchoredPosition({50, 0});
  rt.setSizeWithCurrentAnchors(Axis::Vertical, 300);
  // The centre moves to x 590, so 100 wide starts at 540; 300 high around y 960 starts at 810.
  expectRectNear(rt.screenRect(), {540, 810, 100, 300});

  // With stretched anchors the size is reached through sizeDelta.
  rt.setAnchors({0, 0}, {1, 0});
  // The width is the anchor span plus sizeDelta, so reaching 500 inside 1080 takes a delta of
  // -580.
  rt.setSizeWithCurrentAnchors(Axis::Horizontal, 500);
  EXPECT_FLOAT_EQ(rt.sizeDelta().x, 500 - 1080);
  EXPECT_FLOAT_EQ(rt.rect().width, 500);
}

struct ScreenCase {
  int width, height;
  float scale;
  // In canvas units, that is the screen size divided by scale.
  Vec2 canvasSize;
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
  *os << c.width << "x" << c.height;
}

class CanvasScaling : public test::UiTest, public ::testing::WithParamInterface<ScreenCase> {};

// The scale is the smaller of width / 1080 and height / 1920, so the tighter axis matches the
// reference and the other gets spare room. For 1920x1080 that is min(1.778, 0.5625) = 0.5625,
// which makes the canvas 3413.333x1920.
TEST_P(CanvasScaling, WholeReferenceAreaFits) {
  const ScreenCase& c = GetParam();
  t->setScreenSize(c.width, c.height);
  auto& canvasComp = *canvas->getComponent<Canvas>();
  EXPECT_NEAR(canvasComp.scaleFactor(), c.scale, 1e-4f);
  const Rect2D area = canvas->getComponent<RectTransform>()->rect();
  EXPECT_NEAR(area.width, c.canvasSize.x, 0.05f);
  EXPECT_NEAR(area.height, c.canvasSize.y, 0.05f);
  // The tolerance is subtracted so that rounding in the division cannot fail a canvas that fits
  // exactly.
  EXPECT_GE(area.width, 1080 - 0.05f);
  EXPECT_GE(area.height, 1920 - 0.05f);

  // A corner button stays in its corner at the scaled size.
  GameObject& corner = box("corner", RectLayout::at({1, 1}, {100, 100}));
  const float k = c.scale;
  // The top right corner is at y 0 on the screen, but at yMax in the canvas's own units, which run
  // upwards.
  expectRectNear(corner.getComponent<RectTransform>()->screenRect(),
                 {static_cast<float>(c.width) - 100 * k, 0, 100 * k, 100 * k}, 0.01f);
  // Game code places ad slots in canvas units, whatever the screen.
  expectRectNear(
      corner.getComponent<RectTransform>()->boundsIn(*canvas->getComponent<RectTransform>()),
      {area.xMax() - 100, area.yMax() - 100, 100, 100}, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaling,
                         ::testing::Values(ScreenCase{1080, 1920, 1, {1080, 1920}},
                                           ScreenCase{540, 960, .5f, {1080, 1920}},
                                           ScreenCase{2160, 3840, 2, {1080, 1920}},
                                           ScreenCase{1080, 2400, 1, {1080, 2400}},
                                           ScreenCase{1440, 1920, 1, {1440, 1920}},
                                           ScreenCase{1920, 1080, .5625f, {3413.333f, 1920}}));

}  // namespace
}  // namespace ink
