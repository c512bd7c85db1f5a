/*
 * Checks text from font lookup to the drawn quad. The raster tests lay out and rasterize strings
 * directly and then examine pixels or line breaks. The label tests put a Text component on a
 * canvas, run frames or collect the draw list, and check its fitted size, alignment and tint.
 * Tests that need real glyphs skip on a machine without a CJK font, while the last one asks for a
 * font that cannot be found and checks the warnings.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/fields.h"
#include "engine/ui/font_library.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "ui_fixture.h"

namespace ink {
namespace {

// The font every test here needs. Without any CJK font on the machine the test says so and
// skips; with one, failing to find it is a real failure.
bool cjkFontInstalled() {
  return findSystemFont(FontDef{{}, {}, true}).has_value();
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave the test running.
#define REQUIRE_CJK_FONT()                                  \
  if (!cjkFontInstalled())                                  \
  GTEST_SKIP() << "no font with CJK coverage is installed " \
                  "(fontconfig lists none covering 金币不足)"

struct Coverage {
  int inked = 0, total = 0;
  // An empty area counts as 0 and avoids dividing by zero.
  float share() const { return total ? static_cast<float>(inked) / static_cast<float>(total) : 0; }
};

// Counts pixels with any alpha at all in columns x0 up to but not including x1, over the full
// height. Pixels are four bytes each, row after row, with alpha last. The caller must keep both
// columns within the image.
Coverage coverage(const Image& img, int x0, int x1) {
  Coverage c;
  for (int y = 0; y < img.height; ++y)
    for (int x = x0; x < x1; ++x) {
      ++c.total;
      if (img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(img.width) +
                    static_cast<size_t>(x)) *
                       4 +
                   3] > 0)
        ++c.inked;
    }
  return c;
}

TEST(TextRaster, ChineseTextProducesGlyphPixels) {
  REQUIRE_CJK_FONT();
  Log log;
  FontLibrary fonts(FontDef{}, log);
  ASSERT_TRUE(fonts.source()) << "a CJK font is installed but was not found";
  TTF_Font* font = fonts.font(48);
  ASSERT_NE(font, nullptr);
  // Finding a font is not enough: one that lacks these characters would draw boxes, which also
  // leave ink.
  for (char32_t cp : {U'金', U'币', U'不', U'足'})
    EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp))
        << "the chosen font lacks U+" << std::hex << static_cast<uint32_t>(cp);

  const TextBlock block = layoutText(*font, plainRuns("金币不足", Color{}));
  const ImagePtr img = rasterizeText(*font, block, 0);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->width, block.width);
  // Four characters at 48 would take about 192 pixels; 160 leaves room for fonts with a narrower
  // advance.
  EXPECT_GT(img->width, 4 * 40) << "four full-width characters at 48 px";
  EXPECT_GT(coverage(*img, 0, img->width).share(), 0.18f) << "a missing-glyph box inks about 11%";
  // Every character drew something: each quarter of the line has ink of its own.
  for (int q = 0; q < 4; ++q)
    EXPECT_GT(coverage(*img, img->width * q / 4, img->width * (q + 1) / 4).share(), 0.1f) << q;
}

// The two red characters and the two white ones are equally wide, so the middle of the image is
// where the colour has to change.
TEST(TextRaster, RunsKeepTheirColours) {
  REQUIRE_CJK_FONT();
  Log log;
  FontLibrary fonts(FontDef{}, log);
  TTF_Font* font = fonts.font(48);
  ASSERT_NE(font, nullptr);
  const auto runs = parseRichText("<color=#FF0000>金币</color>不足", Color{});
  const ImagePtr img = rasterizeText(*font, layoutText(*font, runs), 0);
  ASSERT_NE(img, nullptr);
  int red = 0, white = 0, other = 0;
  for (int y = 0; y < img->height; ++y)
    for (int x = 0; x < img->width; ++x) {
      const uint8_t* p = &img->rgba[(static_cast<size_t>(y) * static_cast<size_t>(img->width) +
                                     static_cast<size_t>(x)) *
                                    4];
      // Blended edge pixels are left out; only nearly solid ones are judged by colour.
      if (p[3] < 200) continue;
      const bool left = x < img->width / 2;
      if (p[0] > 240 && p[1] < 15 && p[2] < 15) {
        // A pure colour on the wrong half counts as other, so swapped runs fail as surely as mixed
        // colours do.
        left ? ++red : ++other;
      } else if (p[0] > 240 && p[1] > 240 && p[2] > 240) {
        left ? ++other : ++white;
      } else {
        ++other;
      }
    }
  EXPECT_GT(red, 100);
  EXPECT_GT(white, 100);
  // Up to one stray pixel for every 20 good ones is allowed, since a glyph may reach slightly over
  // the middle.
  EXPECT_LT(other, (red + white) / 20) << "solid pixels are red on the left, white on the right";
}

// Joins the segments of each line, so a comparison depends on where lines break and not on how a
// line is divided into segments.
std::vector<std::string> lineTexts(const TextBlock& b) {
  std::vector<std::string> out;
  for (const TextLine& l : b.lines) {
    std::string s;
    for (const TextSegment& seg : l.segments)
      s += seg.text;
    out.push_back(s);
  }
  return out;
}

TEST(TextRaster, WrapsAtSpacesAndBetweenChineseCharacters) {
  REQUIRE_CJK_FONT();
  Log log;
  FontLibrary fonts(FontDef{}, log);
  TTF_Font* font = fonts.font(40);
  ASSERT_NE(font, nullptr);
  // Limits are measured with the very font under test, so the expected breaks hold whichever font
  // the machine supplies.
  auto width = [&](const char* s) { return layoutText(*font, plainRuns(s, Color{})).width; };
  // Spaces at a break belong to neither line, and a word that does not fit moves down whole:
  // "hello wor" has room for part of "world" but does not split it. A word wider than the whole
  // line is cut between letters. Two newlines in a row keep the empty line between them.
  struct Case {
    const char* text;
    int maxWidth;
    std::vector<std::string> lines;
  } cases[] = {
      {"hello world", width("hello wor"), {"hello", "world"}},
      {"hello   world", std::max(width("hello"), width("world")), {"hello", "world"}},
      {"金币不足", width("金币") + 1, {"金币", "不足"}},
      {"金币不足", 1, {"金", "币", "不", "足"}},
      {"abcdefgh", width("abcd") + 1, {"abcd", "efgh"}},
      {"a\n\nb", 0, {"a", "", "b"}},
      {"ab\ncd", 1000, {"ab", "cd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TextBlock b = layoutText(*font, plainRuns(c.text, Color{}), c.maxWidth);
    EXPECT_EQ(lineTexts(b), c.lines);
    // With a limit of 1 no character fits, yet each line still takes one, so its width has to
    // exceed the limit.
    if (c.maxWidth > 1) {
      for (const TextLine& l : b.lines)
        EXPECT_LE(l.width, c.maxWidth);
    }
    // The last line adds the font's height and not a full skip: three lines are 2 * lineSkip plus
    // that height.
    EXPECT_EQ(b.height, static_cast<int>(c.lines.size() - 1) * b.lineSkip + TTF_FontHeight(font));
  }
}

class Label : public test::UiTest {
 protected:
  // Has no UiImage beside the Text, so the quad that carries an image is the text itself.
  Text& label(std::string text, const RectLayout& layout) {
    GameObject& go = addUiObject(*scene, "label", *canvas, layout);
    auto& t = go.addComponent<Text>();
    t.setText(std::move(text));
    return t;
  }
  // The pointer leads into list and is good only as long as the list is; null means no text was
  // drawn.
  static const Quad2D* textQuad(const DrawList2D& list) {
    for (const Quad2D& q : list.quads)
      if (q.image) return &q;
    return nullptr;
  }
};

// A tip that sets its text in update and reads its size at once, as game code does.
class Tip : public ComponentT<Tip> {
 public:
  static constexpr const char* kTypeName = "Tip";
  std::string next;
  std::vector<float> widths;

 protected:
  void update() override {
    auto* text = gameObject().getComponent<Text>();
    // The exchange empties next, so each string is applied once and later frames only measure.
    if (!next.empty()) text->setText(std::exchange(next, ""));
    widths.push_back(gameObject().getComponent<RectTransform>()->rect().width);
  }
};

TEST_F(Label, FitTakesEffectTheFrameAfterATextChange) {
  REQUIRE_CJK_FONT();
  Text& text = label("金币", RectLayout::at({.5f, .5f}, {10, 10}));
  text.setFit(TextFit::Both);
  auto& tip = text.gameObject().addComponent<Tip>();
  const auto& rt = *text.gameObject().getComponent<RectTransform>();
  EXPECT_FLOAT_EQ(rt.rect().width, 10) << "nothing changes before the frame's layout";
  // Tip has been added by now, so this frame already records one width; the two frames below make
  // it three.
  t.frames(1);
  const float two = text.preferredWidth();
  ASSERT_GT(two, 0);
  EXPECT_FLOAT_EQ(rt.rect().width, two);
  EXPECT_FLOAT_EQ(rt.rect().height, text.preferredHeight());

  tip.next = "金币不足";
  t.frames(2);
  ASSERT_EQ(tip.widths.size(), 3u);
  EXPECT_FLOAT_EQ(tip.widths[1], two) << "same frame as the change: the old size";
  // Four full-width characters take twice the width of two; the 2 pixels allow for rounding.
  EXPECT_NEAR(tip.widths[2], 2 * two, 2) << "next frame: the new size";
}

TEST_F(Label, FitHeightWrapsAtTheRectWidth) {
  REQUIRE_CJK_FONT();
  Text& text = label("金币不足金币不足", RectLayout::at({.5f, .5f}, {0, 0}));
  text.setFontSize(40);
  // Taken before wrapping is switched on, so it is the height of a single line.
  const float single = text.preferredHeight();
  text.setWrap(true);
  auto& rt = *text.gameObject().getComponent<RectTransform>();
  // preferredWidth is the unwrapped width, so half of it holds four of the eight characters; the
  // extra pixel keeps rounding from pushing one to a third line.
  rt.setSizeWithCurrentAnchors(Axis::Horizontal, text.preferredWidth() / 2 + 1);
  text.setFit(TextFit::Height);
  t.frames(1);
  EXPECT_GT(rt.rect().height, single * 1.5f) << "two lines";
  EXPECT_NEAR(rt.rect().width, text.preferredWidth() / 2 + 1, 1e-3f) << "width left alone";
}

// The anchors count row by row from the top left: 5 gives column 5 % 3 = 2 and row 5 / 3 = 1, so
// the text touches the right edge and sits halfway down.
TEST_F(Label, NineAlignments) {
  REQUIRE_CJK_FONT();
  Text& text = label("Ag金", RectLayout::at({.5f, .5f}, {400, 200}));  // screen 340..740, 860..1060
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    text.setAlignment(static_cast<TextAnchor>(i));
    // Kept in a variable because q points into it.
    const DrawList2D list = draw();
    const Quad2D* q = textQuad(list);
    ASSERT_NE(q, nullptr);
    const float w = static_cast<float>(q->image->width), h = static_cast<float>(q->image->height);
    const float fx = static_cast<float>(i % 3) / 2, fy = static_cast<float>(i / 3) / 2;
    // Snapping to whole pixels moves a corner by at most half a pixel, hence 0.51.
    EXPECT_NEAR(q->corners[0].x, 340 + (400 - w) * fx, 0.51f);
    EXPECT_NEAR(q->corners[0].y, 860 + (200 - h) * fy, 0.51f);
    // The quad is exactly as wide as its image, so the glyphs are drawn unscaled.
    EXPECT_FLOAT_EQ(q->corners[2].x - q->corners[0].x, w);
    EXPECT_FLOAT_EQ(q->corners[0].x, std::round(q->corners[0].x)) << "on whole pixels";
  }
}

TEST_F(Label, PlainColourTintsWithoutRedrawingTheImage) {
  REQUIRE_CJK_FONT();
  Text& text = label("金币不足", RectLayout::stretch());
  text.setColor({1, 0.8f, 0, 1});
  // The temporary list lasts until the end of this statement, long enough to copy the image
  // pointer out of it.
  const ImagePtr first = textQuad(draw())->image;
  text.setColor({0, 1, 0, 0.5f});
  const DrawList2D list = draw();
  EXPECT_EQ(textQuad(list)->image, first) << "a colour change only tints";
  EXPECT_EQ(textQuad(list)->color, (Color{0, 1, 0, 0.5f}));
  text.setText("金币");
  // New text does need a new image, which shows that the match above was not just one image kept
  // for good.
  EXPECT_NE(textQuad(draw())->image, first);
}

// Passes its own FontDef to the world, which UiTest cannot do as it builds the world with the
// default one. The path and the family do not exist, so this needs no CJK font and never skips.
class NoFont : public ::testing::Test, public test::UiWorld {
 protected:
  NoFont() : test::UiWorld(FontDef{"/nonexistent/inkcart-ui.ttf", {"No Such Family"}, false}) {}
};

TEST_F(NoFont, WarnsOnceAndDrawsNoText) {
  // Starts before any text exists, so a warning given on the first lookup is caught too.
  LogCapture log(t->log());
  Text& a = addUiObject(*scene, "a", *canvas, RectLayout::stretch()).addComponent<Text>();
  a.setText("金币不足");
  a.setFit(TextFit::Both);
  auto& b = addUiObject(*scene, "b", *canvas, RectLayout::stretch()).addComponent<RichText>();
  b.setText("<b>x</b>");
  // Two text components over three frames give many chances to repeat the warning; the count below
  // must still be one.
  t.frames(3);
  EXPECT_TRUE(draw().quads.empty());
  EXPECT_EQ(a.preferredWidth(), 0);

  int noFont = 0;
  for (const LogEntry& e : log.entries()) {
    if (e.level != LogLevel::Warning) continue;
    if (e.text.find("no font") != std::string::npos) {
      ++noFont;
      // The warning has to name both things that were looked for, the family and the file.
      EXPECT_NE(e.text.find("\"No Such Family\""), std::string::npos) << e.text;
      EXPECT_NE(e.text.find("/nonexistent/inkcart-ui.ttf"), std::string::npos) << e.text;
    }
  }
  EXPECT_EQ(noFont, 1);
  EXPECT_TRUE(
      log.contains("ui: font file /nonexistent/inkcart-ui.ttf does not exist; looking for an "
                   "installed font instead"))
      << testing::PrintToString(log.lines());
}

}  // namespace
}  // namespace ink
