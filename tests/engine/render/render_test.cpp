#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/log.h"
#include "engine/render/image_io.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_target.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_cache.h"
#include "gl_fixture.h"

namespace ink {
namespace {

using test::colorNear;
using test::pixelAt;
using test::pixelTopLeft;

constexpr Color kBackground{0.2f, 0.2f, 0.2f, 1};
constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1};

Camera& addCamera(Scene& s) {
  Camera& c = createMainCamera(s);
  c.setBackgroundColor(kBackground);
  return c;
}

// Straight along the view, no ambient: a face towards the camera shows its exact colour.
void addHeadLight(Scene& s) {
  Light& l = s.createObject("Light").addComponent<Light>();
  l.setColor(kWhite);
  l.setIntensity(1);
  l.setAmbient({0, 0, 0, 1});
}

MeshRenderer& addBox(Scene& s, const char* name, Vec3 pos, Vec3 scale, Color c) {
  GameObject& o = s.createObject(name);
  o.transform().setPosition(pos);
  o.transform().setLocalScale(scale);
  MeshRenderer& m = o.addComponent<MeshRenderer>();
  m.material().color = c;
  return m;
}

ImagePtr solidImage(int w, int h, Color c) {
  auto img = std::make_shared<Image>();
  img->width = w;
  img->height = h;
  for (int i = 0; i < w * h; ++i)
    for (float v : {c.r, c.g, c.b, c.a})
      img->rgba.push_back(static_cast<uint8_t>(v * 255 + 0.5f));
  return img;
}

SpriteRenderer& addSprite(Scene& s, Vec3 pos, ImagePtr img, int order = 0) {
  GameObject& o = s.createObject("Sprite");
  o.transform().setPosition(pos);
  SpriteRenderer& r = o.addComponent<SpriteRenderer>();
  r.setSprite(std::move(img));
  r.setPixelsPerUnit(2);  // 4x4 pixels: 2x2 units
  r.setSortingOrder(order);
  return r;
}

Color over(Color top, float alpha, Color below) {
  return {top.r * alpha + below.r * (1 - alpha), top.g * alpha + below.g * (1 - alpha),
          top.b * alpha + below.b * (1 - alpha), 1};
}

class RenderTest : public test::GlTest {
 protected:
  Camera* camera = nullptr;
  Vec2 at(Vec3 world) const { return Vec2(camera->worldToScreenPoint(world)); }
};

TEST_F(RenderTest, NearerBoxWinsOverTheGroundWhateverTheDrawOrder) {
  for (bool redFirst : {true, false}) {
    SCOPED_TRACE(redFirst ? "red added first" : "ground added first");
    load([&](Scene& s) {
      camera = &addCamera(s);
      addHeadLight(s);
      auto red = [&] { addBox(s, "Red", {0, -2, 0}, {1, 1, 1}, kRed); };
      auto ground = [&] { addBox(s, "Ground", {0, -2, 3}, {40, 2, 1}, kBlue); };
      if (redFirst)
        red(), ground();
      else
        ground(), red();
    });
    const Image img = frame();
    ASSERT_EQ(img.width, kWidth);
    ASSERT_EQ(img.height, kHeight);
    EXPECT_TRUE(colorNear(pixelAt(img, at({0, -2, -0.5f})), kRed));
    EXPECT_TRUE(colorNear(pixelAt(img, at({3, -2, 2.5f})), kBlue));
    EXPECT_TRUE(colorNear(pixelAt(img, at({0, 3, 0})), kBackground));
    EXPECT_EQ(renderer().stats().meshes, 2);
  }
}

TEST_F(RenderTest, SpritesBlendOverNearerThingsAndHideBehindOpaqueOnes) {
  const ImagePtr half = solidImage(4, 4, {1, 1, 1, 128 / 255.0f});
  load([&](Scene& s) {
    camera = &addCamera(s);
    addHeadLight(s);
    addBox(s, "Red", {0, -2, 0}, {1, 1, 1}, kRed);
    addBox(s, "Ground", {0, -2, 3}, {40, 2, 1}, kBlue);
    addSprite(s, {0, -2, -1}, half).setPixelsPerUnit(8);    // in front of the red box, 0.5 across
    addSprite(s, {1.5f, -2, 1}, solidImage(4, 4, kGreen));  // between box and ground
    addSprite(s, {0, -2, 0.8f}, solidImage(4, 4, kGreen)).setSortingOrder(100);  // behind box
  });
  const Image img = frame();
  EXPECT_TRUE(colorNear(pixelAt(img, at({0, -2, -1})), over(kWhite, 128 / 255.0f, kRed)));
  EXPECT_TRUE(colorNear(pixelAt(img, at({2, -2, 1})), kGreen));
  // The red box hides the green sprite behind it, sorting order or not.
  EXPECT_TRUE(colorNear(pixelAt(img, at({0.4f, -2.4f, -0.5f})), kRed));
}

TEST_F(RenderTest, BlendedThingsDrawFarthestFirstThenBySortingOrder) {
  struct Case {
    const char* name;
    float zRed, zGreen;
    int orderRed, orderGreen;
    bool redOnTop;
  };
  const Case cases[] = {{"red nearer", -2, -1, 0, 0, true},
                        {"green nearer", -1, -2, 0, 0, false},
                        {"green nearer despite order", -1, -2, 5, 0, false},
                        {"same depth, red higher order", -1, -1, 1, 0, true},
                        {"same depth, green higher order", -1, -1, 0, 1, false}};
  const float a = 128 / 255.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load([&](Scene& s) {
      camera = &addCamera(s);
      addSprite(s, {0, 2, c.zRed}, solidImage(4, 4, {1, 0, 0, a}), c.orderRed);
      addSprite(s, {0, 2, c.zGreen}, solidImage(4, 4, {0, 1, 0, a}), c.orderGreen);
    });
    const Color top = c.redOnTop ? kRed : kGreen, under = c.redOnTop ? kGreen : kRed;
    EXPECT_TRUE(colorNear(pixelAt(frame(), at({0, 2, -2})),
                          over(top, a, over(under, a, kBackground)), 4 / 255.0f));
  }
}

TEST_F(RenderTest, LinesAndParticlesShowWhereTheyAre) {
  load([&](Scene& s) {
    camera = &addCamera(s);
    LineRenderer& line = s.createObject("Line").addComponent<LineRenderer>();
    line.setPositions({{-5, 0, 0}, {0, 0, 0}, {5, 0, 0}});
    line.setWidth(0.4f);
    line.setColor({1, 0, 1, 1});
    GameObject& e = s.createObject("Dust");
    e.transform().setPosition({0, 3, 0});
    ParticleSystem& ps = e.addComponent<ParticleSystem>();
    ps.setStartSpeed(0);
    ps.setGravity({0, 0, 0});
    ps.setStartSizeRange(1, 1);
    ps.setStartLifetime(100);
    ps.setStartColor(kGreen);
    ps.setBurstCount(5);
    ps.play();
  });
  const Image img = frame();
  EXPECT_TRUE(colorNear(pixelAt(img, at({2, 0, 0})), {1, 0, 1, 1}));
  EXPECT_TRUE(colorNear(pixelAt(img, at({2, 0.5f, 0})), kBackground));
  EXPECT_TRUE(colorNear(pixelAt(img, at({0, 3, 0})), kGreen, 0.02f));
  EXPECT_TRUE(colorNear(pixelAt(img, at({0, 4, 0})), kBackground));
}

TEST_F(RenderTest, CamerasDrawInDepthOrderWithTheirOwnClearAndLayers) {
  load([&](Scene& s) {
    camera = &addCamera(s);
    camera->setCullingMask(~(1u << 8));
    addHeadLight(s);
    addBox(s, "Red", {0, -2, 0}, {1, 1, 1}, kRed);
    // Behind the red box in the world, but drawn by a later camera after a depth clear.
    addBox(s, "Marker", {0, -2, 5}, {0.2f, 0.2f, 0.2f}, kGreen).gameObject().setLayer(8);
    GameObject& o = s.createObject("Overlay Camera");
    o.transform().setPosition({0, 0, -10});
    Camera& top = o.addComponent<Camera>();
    top.setDepth(1);
    top.setClearFlags(CameraClear::DepthOnly);
    top.setCullingMask(1u << 8);
    // Would wipe the picture if it drew.
    GameObject& off = s.createObject("Disabled Camera");
    Camera& disabled = off.addComponent<Camera>();
    disabled.setDepth(2);
    disabled.setBackgroundColor(kWhite);
    disabled.setEnabled(false);
  });
  const Image img = frame();
  EXPECT_TRUE(colorNear(pixelAt(img, at({0, -2, 5})), kGreen));
  EXPECT_TRUE(colorNear(pixelAt(img, at({0.4f, -2.4f, -0.5f})), kRed));
  EXPECT_TRUE(colorNear(pixelAt(img, at({0, 3, 0})), kBackground));
  EXPECT_EQ(renderer().stats().cameras, 2);
}

// A camera on layer 0 with two boxes, then a later one on layer 8 with one: the earlier camera
// is left out exactly when the later one's clear paints over everything it drew.
TEST_F(RenderTest, ACameraIsSkippedOnlyWhenALaterOneClearsTheWholeScreenOpaque) {
  struct Case {
    const char* what;
    CameraClear clear;
    Vec4 rect;
    float alpha;
    bool laterEnabled;
    bool skipped;
    bool redShows;  // the first camera's box, where the later camera's clear leaves it
  };
  const Vec4 whole{0, 0, 1, 1};
  const Case cases[] = {
      {"opaque colour clear over the screen", CameraClear::Color, whole, 1, true, true, false},
      {"a rectangle larger than the screen",
       CameraClear::Color,
       {-0.1f, -0.1f, 1.2f, 1.2f},
       1,
       true,
       true,
       false},
      {"depth clear only", CameraClear::DepthOnly, whole, 1, true, false, true},
      {"no clear", CameraClear::Nothing, whole, 1, true, false, true},
      {"left half of the screen", CameraClear::Color, {0, 0, 0.5f, 1}, 1, true, false, true},
      {"bottom half of the screen", CameraClear::Color, {0, 0, 1, 0.5f}, 1, true, false, true},
      {"translucent background", CameraClear::Color, whole, 0.5f, true, false, false},
      {"later camera disabled", CameraClear::Color, whole, 1, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Camera* later = nullptr;
    load([&](Scene& s) {
      camera = &addCamera(s);
      camera->setCullingMask(1u << 0);
      addHeadLight(s);
      addBox(s, "Red", {1.5f, 2, 0}, {1, 1, 1}, kRed);
      addBox(s, "Red too", {1.5f, -2, 0}, {1, 1, 1}, kRed);
      addBox(s, "Green", {-1.5f, 0, 0}, {1, 1, 1}, kGreen).gameObject().setLayer(8);
      GameObject& o = s.createObject("Later Camera");
      o.transform().setPosition({0, 0, -10});
      later = &o.addComponent<Camera>();
      later->setDepth(1);
      later->setCullingMask(1u << 8);
      later->setClearFlags(c.clear);
      later->setRect(c.rect);
      later->setBackgroundColor({kBlue.r, kBlue.g, kBlue.b, c.alpha});
      later->setEnabled(c.laterEnabled);
    });
    const Image img = frame();
    const RenderStats& st = renderer().stats();
    EXPECT_EQ(st.camerasSkipped, c.skipped ? 1 : 0);
    EXPECT_EQ(st.cameras, c.skipped || !c.laterEnabled ? 1 : 2);
    EXPECT_EQ(st.meshes, (c.skipped ? 0 : 2) + (c.laterEnabled ? 1 : 0));
    EXPECT_EQ(st.drawCalls, c.laterEnabled && !c.skipped ? 2 : 1);
    // What shows is what drawing every camera showed.
    const Vec2 red = at({1.5f, 2, -0.5f});
    EXPECT_EQ(colorNear(pixelAt(img, red), kRed), c.redShows)
        << "red box at " << red.x << ", " << red.y;
  }
}

TEST_F(RenderTest, ACameraOnPartOfTheScreenDrawsThereWithItsOwnAspect) {
  Camera* right = nullptr;
  load([&](Scene& s) {
    camera = &addCamera(s);
    addHeadLight(s);
    addBox(s, "Red", {-1.2f, 0, 0}, {1, 1, 1}, kRed);
    GameObject& o = s.createObject("Right Camera");
    o.transform().setPosition({0, 0, -10});
    right = &o.addComponent<Camera>();
    right->setDepth(1);
    right->setBackgroundColor(kBlue);
    right->setRect({0.5f, 0.25f, 0.5f, 0.5f});
  });
  const Image img = frame();
  EXPECT_FLOAT_EQ(right->aspect(), (kWidth * 0.5f) / (kHeight * 0.5f));
  // Its view's centre is its rectangle's, and screen points go back to where they came from.
  const Vec3 centre = right->worldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(centre.x, kWidth * 0.75f, 0.5f);
  EXPECT_NEAR(centre.y, kHeight * 0.5f, 0.5f);
  const Vec3 back = right->screenToWorldPoint(right->worldToScreenPoint({-1.2f, 0.4f, 0}));
  EXPECT_NEAR(back.x, -1.2f, 1e-3f);
  EXPECT_NEAR(back.y, 0.4f, 1e-3f);
  // It draws the box where its matrices say, over its own clear, and nothing outside its part.
  const Vec2 boxThere = Vec2(right->worldToScreenPoint({-1.2f, 0, -0.5f}));
  EXPECT_GT(boxThere.x, kWidth * 0.5f);
  EXPECT_TRUE(colorNear(pixelAt(img, boxThere), kRed));
  EXPECT_TRUE(colorNear(pixelAt(img, Vec2(centre)), kBlue)) << "its clear";
  EXPECT_TRUE(colorNear(pixelAt(img, at({-1.2f, 0, -0.5f})), kRed)) << "the first camera's box";
  EXPECT_TRUE(colorNear(pixelAt(img, {kWidth * 0.75f, kHeight * 0.9f}), kBackground));
  EXPECT_TRUE(colorNear(pixelAt(img, {kWidth * 0.75f, kHeight * 0.1f}), kBackground));
  EXPECT_EQ(renderer().stats().cameras, 2);
}

// A quad filling the whole view at one depth (a sky) is drawn as a clear of the colour and depth
// it would have drawn; one that leaves an edge of the view is shaded as ever. Both show the same
// colour, and what lies behind the sky stays hidden.
TEST_F(RenderTest, ASkyFillingTheViewShowsAsTheShadedQuadWouldAndHidesWhatIsBehind) {
  struct Case {
    const char* what;
    Vec3 scale;
    bool asClear;
  };
  const Case cases[] = {{"fills the view", {60, 60, 1}, true},
                        {"leaves the top edge", {60, 24, 1}, false}};
  Color sky[2];
  for (int i = 0; i < 2; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    load([&](Scene& s) {
      camera = &addCamera(s);
      Light& l = s.createObject("Light").addComponent<Light>();
      l.transform().setEulerAngles({30, -20, 0});
      l.setIntensity(0.8f);
      l.setAmbient({0.3f, 0.25f, 0.2f, 1});
      GameObject& o = s.createObject("Sky");
      o.transform().setPosition({0, -6, 10});
      o.transform().setLocalScale(c.scale);
      MeshRenderer& m = o.addComponent<MeshRenderer>();
      m.setMesh(MeshKind::Quad);
      m.material().color = {0.55f, 0.8f, 0.98f, 1};
      addBox(s, "Red", {0, 0, 0}, {1, 1, 1}, kRed);
      addBox(s, "Behind", {2, 0, 12}, {6, 6, 1}, kGreen);
    });
    const Image img = frame();
    sky[i] = pixelAt(img, at({-2, -3, 10}));
    EXPECT_FALSE(colorNear(pixelAt(img, at({0, 0, -0.5f})), sky[i], 0.05f)) << "the box shows";
    EXPECT_TRUE(colorNear(pixelAt(img, at({2.5f, 0.5f, 10})), sky[i], 0)) << "behind the sky";
    EXPECT_EQ(renderer().stats().meshes, 3);
    // The two boxes go in one call; the quad in the same one unless it is a clear.
    EXPECT_EQ(renderer().stats().drawCalls, 1);
    if (!c.asClear) {
      EXPECT_TRUE(colorNear(pixelAt(img, {5, kHeight - 2.0f}), kBackground));
    }
  }
  EXPECT_EQ(sky[0].r, sky[1].r);
  EXPECT_EQ(sky[0].g, sky[1].g);
  EXPECT_EQ(sky[0].b, sky[1].b);
}

// Pixels along the screen row through y that are neither of the two colours: a sharp edge has
// none or one, a stretched low-resolution one a ramp of them.
int blendedPixelsOnRow(const Image& img, int y, Color a, Color b) {
  int n = 0;
  for (int x = 0; x < img.width; ++x) {
    const Color c = pixelAt(img, {static_cast<float>(x), static_cast<float>(y)});
    if (!colorNear(c, a, 0.05f) && !colorNear(c, b, 0.05f)) ++n;
  }
  return n;
}

TEST_F(RenderTest, DynamicResolutionScalesOnlyTheCamerasThatAllowIt) {
  struct Case {
    float scale;
    bool allow;
    bool blurred;
  } cases[] = {{1, true, false}, {0.1f, false, false}, {0.1f, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.scale) + (c.allow ? " allowed" : " not allowed"));
    // Each case loads a fresh scene: the scaled target outlives the scene that used it.
    load([&](Scene& s) {
      camera = &addCamera(s);
      camera->setAllowDynamicResolution(c.allow);
      addHeadLight(s);
      addBox(s, "Red", {0, 0, 0}, {4, 4, 1}, kRed);
    });
    renderer().setDynamicResolutionScale(c.scale);
    const Image img = frame();
    ASSERT_EQ(img.width, kWidth);
    ASSERT_EQ(img.height, kHeight);
    EXPECT_TRUE(colorNear(pixelAt(img, at({0, 0, -0.5f})), kRed));
    EXPECT_TRUE(colorNear(pixelAt(img, at({0, 4, 0})), kBackground));
    const int blended = blendedPixelsOnRow(img, kHeight / 2, kRed, kBackground);
    if (c.blurred)
      EXPECT_GE(blended, 8);
    else
      EXPECT_LE(blended, 2);
  }
}

TEST_F(RenderTest, ScaledCameraKeepsWhatLiesUnderItAndLaterCamerasStaySharp) {
  load([&](Scene& s) {
    camera = &addCamera(s);
    camera->setCullingMask(1u << 0);
    addHeadLight(s);
    addBox(s, "Red", {0, 0, 0}, {4, 4, 1}, kRed);
    addBox(s, "Green", {0, 3.5f, 0}, {1, 1, 1}, kGreen).gameObject().setLayer(8);
    addBox(s, "Blue", {0, -3.5f, 0}, {1, 1, 1}, kBlue).gameObject().setLayer(9);
    for (int layer : {8, 9}) {
      GameObject& o = s.createObject("Layer Camera");
      o.transform().setPosition({0, 0, -10});
      Camera& top = o.addComponent<Camera>();
      top.setDepth(static_cast<float>(layer));
      top.setClearFlags(CameraClear::DepthOnly);
      top.setCullingMask(1u << layer);
      top.setAllowDynamicResolution(layer == 8);
    }
  });
  renderer().setDynamicResolutionScale(0.1f);
  const Image img = frame();
  EXPECT_TRUE(colorNear(pixelAt(img, at({0, 0, -0.5f})), kRed)) << "kept under the scaled one";
  EXPECT_TRUE(colorNear(pixelAt(img, at({0, 3.5f, -0.5f})), kGreen, 0.1f));
  EXPECT_TRUE(colorNear(pixelAt(img, at({0, -3.5f, -0.5f})), kBlue));
  // The red box went through the scaled camera's copy; the blue one was drawn after it.
  EXPECT_GE(blendedPixelsOnRow(img, static_cast<int>(at({0, 0, -0.5f}).y), kRed, kBackground), 8);
  EXPECT_LE(blendedPixelsOnRow(img, static_cast<int>(at({0, -3.5f, -0.5f}).y), kBlue, kBackground),
            2);
}

// The scaled camera's picture comes with no depth: a later camera that keeps depth must not
// find the depth of an earlier frame (its own box, at the same depth, would then hide).
TEST_F(RenderTest, ALaterCameraThatKeepsDepthSeesNoneOfTheScaledCamerasOrOfEarlierFrames) {
  load([&](Scene& s) {
    camera = &addCamera(s);
    camera->setAllowDynamicResolution(true);
    camera->setCullingMask(1u << 0);
    addHeadLight(s);
    addBox(s, "Red", {0, 0, 0}, {4, 4, 1}, kRed);
    addBox(s, "Green", {0, 0, 5}, {1, 1, 1}, kGreen).gameObject().setLayer(8);
    GameObject& o = s.createObject("Keeping Camera");
    o.transform().setPosition({0, 0, -10});
    Camera& top = o.addComponent<Camera>();
    top.setDepth(1);
    top.setClearFlags(CameraClear::Nothing);
    top.setCullingMask(1u << 8);
  });
  renderer().setDynamicResolutionScale(0.5f);
  for (int i = 0; i < 3; ++i) {
    const Image img = frame();
    EXPECT_TRUE(colorNear(pixelAt(img, at({0, 0, 4.5f})), kGreen)) << "frame " << i;
    EXPECT_TRUE(colorNear(pixelAt(img, at({1.5f, 1.5f, -0.5f})), kRed, 0.1f)) << "frame " << i;
  }
}

// Hands the renderer a fixed list of quads.
struct FixedOverlay : Overlay2D {
  std::vector<Quad2D> quads;
  void collectOverlay(DrawList2D& out, int, int) override {
    out.quads.insert(out.quads.end(), quads.begin(), quads.end());
  }
};

TEST_F(RenderTest, OverlayQuadsDrawOverTheSceneInOrder) {
  // Texels top left red, top right green, bottom left blue, bottom right white.
  auto checker = std::make_shared<Image>();
  checker->width = checker->height = 2;
  checker->rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  FixedOverlay first, second;
  first.quads.push_back(Quad2D::rect(20, 40, 120, 140, {1, 1, 0, 1}));
  first.quads.push_back(Quad2D::rect(150, 200, 250, 300, kWhite, checker));
  second.quads.push_back(Quad2D::rect(100, 120, 140, 160, {0, 1, 1, 1}));   // over the yellow one
  second.quads.push_back(Quad2D::rect(0, 400, 270, 480, {0, 0, 1, 0.5f}));  // half see-through
  renderer().addOverlay(first);
  renderer().addOverlay(second);
  load([&](Scene& s) {
    camera = &addCamera(s);
    addBox(s, "Red", {0, 0, 0}, {100, 100, 1}, kRed);  // fills the view
  });
  const Image img = frame();
  EXPECT_TRUE(colorNear(pixelTopLeft(img, 25, 45), {1, 1, 0, 1}));
  EXPECT_TRUE(colorNear(pixelTopLeft(img, 115, 135), {0, 1, 1, 1}));
  EXPECT_TRUE(colorNear(pixelTopLeft(img, 15, 45), kRed));
  EXPECT_TRUE(colorNear(pixelTopLeft(img, 125, 45), kRed));
  EXPECT_TRUE(colorNear(pixelTopLeft(img, 170, 220), kRed));
  EXPECT_TRUE(colorNear(pixelTopLeft(img, 230, 220), kGreen));
  EXPECT_TRUE(colorNear(pixelTopLeft(img, 170, 280), kBlue));
  EXPECT_TRUE(colorNear(pixelTopLeft(img, 230, 280), kWhite));
  EXPECT_TRUE(colorNear(pixelTopLeft(img, 135, 440), over(kBlue, 0.5f, kRed), 4 / 255.0f));
  EXPECT_EQ(renderer().stats().overlayQuads, 4);

  renderer().removeOverlay(first);
  EXPECT_TRUE(colorNear(pixelTopLeft(frame(), 25, 45), kRed));
}

// A picture given by path after the sprite woke (a face chosen at the end of a fight) shows from
// the next frame on, in every load of the scene; a new path replaces it, and one that fails
// shows nothing and says which.
TEST_F(RenderTest, SpritePathSetAfterWakeShowsAtOnce) {
  std::string error;
  const auto sprites = te().dir().path() / "content" / "Sprites";
  ASSERT_TRUE(writePng(sprites / "red.png", *solidImage(4, 4, kRed), error)) << error;
  ASSERT_TRUE(writePng(sprites / "green.png", *solidImage(4, 4, kGreen), error)) << error;
  LogCapture log(engine().log());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first load" : "after a scene load");
    SpriteRenderer* face = nullptr;
    load([&](Scene& s) {
      camera = &addCamera(s);
      face = &s.createObject("Face").addComponent<SpriteRenderer>();
      face->setPixelsPerUnit(2);
    });
    EXPECT_TRUE(colorNear(pixelAt(frame(), at({0, 0, 0})), kBackground));
    face->setSpritePath("Sprites/red");
    EXPECT_TRUE(colorNear(pixelAt(frame(), at({0, 0, 0})), kRed));
    face->setSpritePath("Sprites/green");
    EXPECT_TRUE(colorNear(pixelAt(frame(), at({0, 0, 0})), kGreen));
    face->setSpritePath("Sprites/none");
    EXPECT_TRUE(colorNear(pixelAt(frame(), at({0, 0, 0})), kBackground));
    const auto& entries = log.entries();
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const LogEntry& e) {
                              return e.text.find("\"Face\": sprite \"Sprites/none\"") !=
                                     std::string::npos;
                            }),
              round + 1);
  }
}

TEST_F(RenderTest, TexturesAreUploadedOncePerImageAndDroppedWithIt) {
  TextureCache cache;
  ImagePtr a = solidImage(2, 2, kRed);
  const GLuint ta = cache.texture(a);
  EXPECT_EQ(cache.texture(a), ta);
  EXPECT_EQ(cache.texture(std::make_shared<Image>(*a)) != ta, true);  // same pixels, new image
  EXPECT_EQ(cache.texture(nullptr), cache.texture(std::make_shared<Image>()));  // both white
  cache.sweep();
  EXPECT_EQ(cache.size(), 1u);  // the copy has gone
  a.reset();
  cache.sweep();
  EXPECT_EQ(cache.size(), 0u);
}

TEST_F(RenderTest, ScreenSizeChangesResizeTheFrame) {
  load([&](Scene& s) { camera = &addCamera(s); });
  engine().setScreenSize(90, 160);
  const Image img = frame();
  EXPECT_EQ(img.width, 90);
  EXPECT_EQ(img.height, 160);
  EXPECT_TRUE(colorNear(pixelAt(img, {45, 80}), kBackground));
}

TEST_F(RenderTest, AScreenBeyondTheGlLimitGivesNoPictureAndAnErrorThenRecovers) {
  load([&](Scene& s) { camera = &addCamera(s); });
  const PixelSize most = maxRenderTargetSize();
  ASSERT_GE(most.width, 2048);
  ASSERT_GE(most.height, 2048);
  auto log = engine().log().capture();
  engine().setScreenSize(most.width + 1, 1);
  EXPECT_TRUE(frame().rgba.empty());  // not a read of width x height pixels from nothing
  EXPECT_TRUE(log.contains("renderer: the " + std::to_string(most.width + 1) +
                           "x1 framebuffer is incomplete"));
  engine().setScreenSize(90, 160);
  const Image img = frame();
  EXPECT_EQ(img.width, 90);
  EXPECT_TRUE(colorNear(pixelAt(img, {45, 80}), kBackground));
}

}  // namespace
}  // namespace ink
