/*
 * Builds small canvases and checks the quads their graphics turn into: colour, order, size and
 * texture coordinates. Tests place objects on the fixture's 1080x1920 canvas, change components,
 * then ask for a new draw list. Layout offsets count y upwards while quad corners count it
 * downwards, with corner 0 at the top left and corner 2 at the bottom right. Quads come back to
 * front, so their index is part of what is tested.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/canvas_group.h"
#include "ui_fixture.h"

namespace ink {
namespace {

class Draw : public test::UiTest {};

TEST_F(Draw, CanvasGroupAlphaMultipliesDown) {
  GameObject& outer = addUiObject(*scene, "outer", *canvas, RectLayout::stretch());
  GameObject& inner = addUiObject(*scene, "inner", outer, RectLayout::stretch());
  GameObject& img = box("img", RectLayout::stretch(), &inner);
  img.getComponent<UiImage>()->setColor({1, 0, 0, 0.8f});
  outer.addComponent<CanvasGroup>().setAlpha(0.5f);
  auto& innerGroup = inner.addComponent<CanvasGroup>();
  innerGroup.setAlpha(0.5f);
  ASSERT_EQ(draw().quads.size(), 1u);
  // The alphas multiply down the hierarchy, 0.5 * 0.5 * 0.8 = 0.2, while red keeps its own 1.
  EXPECT_FLOAT_EQ(draw().quads[0].color.a, 0.2f);
  EXPECT_FLOAT_EQ(draw().quads[0].color.r, 1);

  innerGroup.setEnabled(false);
  EXPECT_FLOAT_EQ(draw().quads[0].color.a, 0.4f) << "a disabled group has no effect";
  outer.getComponent<CanvasGroup>()->setAlpha(0);
  EXPECT_TRUE(draw().quads.empty()) << "nothing drawn at alpha 0";
}

TEST_F(Draw, PaintersOrderFollowsCanvasesThenHierarchy) {
  // Created before the other boxes but sorted at 5, so its box must still come last.
  GameObject& top = addCanvas(*scene, "top", 5);
  box("topBox", RectLayout::stretch(), &top);
  GameObject& first = box("first", RectLayout::at({.5f, .5f}, {10, 10}));
  box("firstChild", RectLayout::at({.5f, .5f}, {10, 10}), &first);
  GameObject& hidden = box("hidden", RectLayout::at({.5f, .5f}, {10, 10}));
  hidden.setActive(false);
  box("second", RectLayout::at({.5f, .5f}, {10, 10}));

  std::vector<std::string> order;
  for (const Quad2D& q : draw().quads) {
    // Width tells the quads apart: 10 for the small boxes, the full 1080 for topBox. The three
    // small ones are first, firstChild and second; the inactive box adds none.
    const float w = q.corners[1].x - q.corners[0].x;
    order.push_back(w > 100 ? "topBox" : "small");
  }
  EXPECT_EQ(order, (std::vector<std::string>{"small", "small", "small", "topBox"}));
}

TEST_F(Draw, RendererOfAnotherSizeGetsTheSamePictureStretched) {
  box("b", RectLayout::at({0, 1}, {100, 50}));
  DrawList2D list;
  // Half the canvas's size both ways, so the 100x50 box in the top left corner ends at 50,25.
  ui->collectOverlay(list, 540, 960);
  ASSERT_EQ(list.quads.size(), 1u);
  EXPECT_FLOAT_EQ(list.quads[0].corners[2].x, 50);
  EXPECT_FLOAT_EQ(list.quads[0].corners[2].y, 25);
}

TEST_F(Draw, ImagesShowTheirPictures) {
  auto wide = std::make_shared<Image>();
  wide->width = 200;
  wide->height = 100;
  wide->rgba.assign(200 * 100 * 4, 255);

  GameObject& kept = box("kept", RectLayout::at({.5f, .5f}, {100, 100}));  // 490..590, 910..1010
  auto& sprite = *kept.getComponent<UiImage>();
  sprite.setSprite(wide);
  sprite.setPreserveAspect(true);
  GameObject& raw = addUiObject(*scene, "raw", *canvas, RectLayout::at({.5f, .5f}, {100, 100}));
  auto& rawImage = raw.addComponent<RawImage>();
  rawImage.setTexture(wide);
  rawImage.setUvRect({0.5f, 0, 0.5f, 1});

  const DrawList2D list = draw();
  ASSERT_EQ(list.quads.size(), 2u);
  const Quad2D& k = list.quads[0];
  EXPECT_EQ(k.image, wide);
  EXPECT_FLOAT_EQ(k.corners[0].y, 935);
  EXPECT_FLOAT_EQ(k.corners[2].y, 985) << "200x100 in a square: 100x50, centred";
  EXPECT_FLOAT_EQ(k.corners[2].x - k.corners[0].x, 100);
  const Quad2D& r = list.quads[1];
  EXPECT_EQ(r.uv[0], Vec2(0.5f, 0));
  EXPECT_EQ(r.uv[2], Vec2(1, 1));
}

// A rounded picture fits any button: its corners keep their size (shrinking only when the
// rectangle is smaller than two of them), and the shadow goes first, under the face.
TEST_F(Draw, SlicedImagesKeepTheirCornersAndShadowsDrawFirst) {
  auto square = std::make_shared<Image>();
  square->width = square->height = 40;
  square->rgba.assign(40 * 40 * 4, 255);
  struct Case {
    Vec2 size;
    float corner;  // canvas units drawn of a 10-pixel border at 2 units a pixel
    // A side under 40 leaves no middle strip: 200x100 gives 3 * 3 pieces, 200x30 gives 3 * 2 with
    // corners of 30 / 2 = 15, and 30x30 only the 2 * 2 corners.
    size_t quads;
  } cases[] = {{{200, 100}, 20, 9}, {{200, 30}, 15, 6}, {{30, 30}, 15, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.x * 1000 + c.size.y);
    GameObject& go = box("sliced", RectLayout::at({.5f, .5f}, c.size));
    auto& image = *go.getComponent<UiImage>();
    image.setSprite(square);
    image.setSliced(10, 2);
    DrawList2D list = draw();
    ASSERT_EQ(list.quads.size(), c.quads);
    const Quad2D& topLeft = list.quads[0];
    EXPECT_FLOAT_EQ(topLeft.corners[0].x, 540 - c.size.x / 2);
    EXPECT_FLOAT_EQ(topLeft.corners[2].x - topLeft.corners[0].x, c.corner);
    EXPECT_FLOAT_EQ(topLeft.corners[2].y - topLeft.corners[0].y, c.corner);
    EXPECT_FLOAT_EQ(topLeft.uv[2].x, 0.25f) << "the corner shows the border's pixels";
    const Quad2D& last = list.quads.back();
    EXPECT_FLOAT_EQ(last.corners[2].x, 540 + c.size.x / 2);
    EXPECT_FLOAT_EQ(last.uv[2].y, 1);

    // Grown by 6 on each side, even the 30x30 case gets a 42x42 shadow, which holds two 20-unit
    // corners and a 2-unit middle.
    image.setShadow({square, 10, {0, 0, 0, 0.5f}, {0, -8}, 6});
    image.setColor({1, 0, 0, 1});
    // topLeft and last refer into the list replaced here, so they must not be read below.
    list = draw();
    // The shadow's rectangle is 12 units larger: room for whole corners in every case.
    ASSERT_EQ(list.quads.size(), 9 + c.quads);
    EXPECT_EQ(list.quads[0].color, Color(0, 0, 0, 0.5f)) << "the shadow first";
    EXPECT_FLOAT_EQ(list.quads[0].corners[0].x, 540 - c.size.x / 2 - 6);
    EXPECT_FLOAT_EQ(list.quads[0].corners[0].y, 960 - c.size.y / 2 - 6 + 8) << "moved down";
    // The shadow's nine pieces take indexes 0 to 8, so 9 is the face; setColor reaches it and
    // leaves the shadow black.
    EXPECT_EQ(list.quads[9].color, Color(1, 0, 0, 1));
    // The next case counts the quads of the whole canvas, so this object must be gone by then.
    t->destroy(go);
    t.frames(1);
  }
}

}  // namespace
}  // namespace ink
