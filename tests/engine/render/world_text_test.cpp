/*
 * Draws red world-space text on black and judges the rendered picture. A test builds a scene with
 * one camera and one label, draws a frame, reduces the red pixels to a bounding box and a count,
 * and compares these with where the camera projects the label's position. The fixture keeps the
 * camera of the latest scene, so a scene has to be built before a point is projected. Where a test
 * needs several scenes, it draws and measures one before it loads the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "engine/render/mesh_renderer.h"
#include "engine/ui/font_finder.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/world_text.h"
#include "gl_fixture.h"

namespace ink {
namespace {

using test::colorNear;
using test::pixelAt;

constexpr Color kBlack{0, 0, 0, 1}, kBlue{0, 0, 1, 1};

// Screen pixels (origin bottom left) that the text inked: red well above the background.
struct Ink {
  // The bounds start inverted so that the first inked pixel sets all four. With no ink they stay
  // inverted and width() means nothing, so check count before using the box.
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  int count = 0;
  // Both ends are inked pixels: columns 10 to 12 make a width of 3.
  float width() const { return maxX - minX + 1; }
  float centreX() const { return (minX + maxX) * 0.5f; }
};

Ink inkOf(const Image& img) {
  Ink ink;
  for (int row = 0; row < img.height; ++row)
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* p = &img.rgba[static_cast<size_t>(row * img.width + x) * 4];
      // Ink needs red of at least 128 and blue of at most 100, so neither the black background nor
      // a blue box counts.
      if (p[0] < 128 || p[2] > 100) continue;
      // Image rows run down from the top while projected points count up from the bottom: in an
      // image 100 rows high, row 0 becomes y 99.
      const float fx = static_cast<float>(x), fy = static_cast<float>(img.height - 1 - row);
      ink.minX = std::min(ink.minX, fx);
      ink.maxX = std::max(ink.maxX, fx);
      ink.minY = std::min(ink.minY, fy);
      ink.maxY = std::max(ink.maxY, fy);
      ++ink.count;
    }
  return ink;
}

class WorldTextTest : public test::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    // The skip returns from SetUp at once, and the test body does not run either.
    if (!findSystemFont(FontDef{})) GTEST_SKIP() << "no font with CJK coverage is installed";
    engine().addSystem<UiSystem>(engine());
  }

  // A black view from (0, 0, -10) and a red label at `at`.
  WorldText& scene(Vec3 at, std::string text, TextAnchor align = TextAnchor::MiddleCenter) {
    WorldText* label = nullptr;
    // The builder has to run before load() returns, because label is set inside it and
    // dereferenced right after.
    load([&](Scene& s) {
      camera_ = &createMainCamera(s);
      camera_->setBackgroundColor(kBlack);
      GameObject& o = s.createObject("OpponentName");
      o.transform().setPosition(at);
      label = &o.addComponent<WorldText>();
      label->setText(std::move(text));
      label->setFontSize(64);
      // At 50 pixels per unit, a 64 px font is 1.28 world units high.
      label->setPixelsPerUnit(50);
      label->setAlignment(align);
      label->setColor({1, 0, 0, 1});
    });
    return *label;
  }
  Vec2 projected(Vec3 world) const { return Vec2(camera_->worldToScreenPoint(world)); }

  // Null until scene() has run, and replaced by each later scene().
  Camera* camera_ = nullptr;
};

TEST_F(WorldTextTest, DrawsWhereTheCameraProjectsItsPosition) {
  const Vec3 at{1.5f, 2, 0};
  WorldText& label = scene(at, "HUH");
  const Ink ink = inkOf(frame());
  ASSERT_GT(ink.count, 50);
  const Vec2 p = projected(at);
  EXPECT_NEAR(ink.centreX(), p.x, 3) << "centred on its position";
  EXPECT_LE(ink.minY, p.y);
  EXPECT_GE(ink.maxY, p.y);
  // Inside the quad the camera makes of it.
  const Vec2 half = label.size() * 0.5f;
  const Vec2 lo = projected(at - Vec3(half, 0)), hi = projected(at + Vec3(half, 0));
  EXPECT_GE(ink.minX, lo.x - 1);
  EXPECT_LE(ink.maxX, hi.x + 1);
  EXPECT_GE(ink.minY, lo.y - 1);
  EXPECT_LE(ink.maxY, hi.y + 1);
}

TEST_F(WorldTextTest, TheAlignmentSaysWhichCornerSitsOnThePosition) {
  struct Case {
    TextAnchor align;
    // With LowerLeft the position is the text's lower left corner, so the ink lies to its right
    // and above it.
    bool right, above;  // where the ink lies from the projected position
  };
  for (const Case& c :
       {Case{TextAnchor::LowerLeft, true, true}, Case{TextAnchor::UpperRight, false, false},
        Case{TextAnchor::UpperLeft, true, false}}) {
    const Vec3 at{0, 0, 0};
    scene(at, "HUH", c.align);
    const Ink ink = inkOf(frame());
    ASSERT_GT(ink.count, 50);
    const Vec2 p = projected(at);
    const int align = static_cast<int>(c.align);
    if (c.right)
      EXPECT_GE(ink.minX, p.x - 1) << align;
    else
      EXPECT_LE(ink.maxX, p.x + 1) << align;
    if (c.above)
      EXPECT_GE(ink.minY, p.y - 1) << align;
    else
      EXPECT_LE(ink.maxY, p.y + 1) << align;
  }
}

TEST_F(WorldTextTest, ShrinksWithDistanceAndHidesBehindNearerThings) {
  scene({0, 0, 0}, "HUH");
  const Ink near = inkOf(frame());
  // The camera stands at z -10, so the label's distance goes from 10 to 20 units.
  scene({0, 0, 10}, "HUH");
  const Ink far = inkOf(frame());
  ASSERT_GT(far.count, 10);
  EXPECT_NEAR(far.width() / near.width(), 0.5f, 0.08f) << "twice as far, half as wide";

  // A box between the camera and the label covers it; one behind it does not.
  for (float boxZ : {-2.0f, 3.0f}) {
    scene({0, 0, 0}, "HUH");
    GameObject& box = engine().activeScene().createObject("Box");
    box.transform().setPosition({0, 0, boxZ});
    box.transform().setLocalScale({8, 8, 0.5f});
    box.addComponent<MeshRenderer>().material().color = kBlue;
    const Image img = frame();
    const Ink ink = inkOf(img);
    if (boxZ < 0) {
      EXPECT_EQ(ink.count, 0) << "hidden by the nearer box";
      // A label that was never drawn would also leave no ink; blue at its position shows that the
      // box covers it.
      EXPECT_TRUE(colorNear(pixelAt(img, projected({0, 0, 0})), kBlue));
    } else {
      EXPECT_GT(ink.count, 50) << "in front of the farther box";
    }
  }
}

TEST_F(WorldTextTest, ChineseTextLaysOutAndDraws) {
  WorldText& label = scene({0, 0, 0}, "你好世界");
  ASSERT_EQ(label.block().lines.size(), 1u);
  // Four advances of 64 px would make 256, so a bound of 200 leaves room for narrower glyphs.
  EXPECT_GT(label.block().width, 4 * 50) << "four full-width characters at 64 px";
  EXPECT_GT(inkOf(frame()).count, 100);

  label.setText("第一行\n第二行");
  // No frame is drawn after setText(), so block() and size() must already describe the new text.
  EXPECT_EQ(label.block().lines.size(), 2u);
  EXPECT_NEAR(label.size().y * 50, static_cast<float>(label.block().height), 1);
}

}  // namespace
}  // namespace ink
