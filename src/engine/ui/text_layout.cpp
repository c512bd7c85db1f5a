/*
 * Lays out styled runs with SDL_ttf and draws the result into an RGBA image. Runs are split into
 * paragraphs at newlines, paragraphs into lines, and lines into measured segments whose positions
 * are fixed in pixels, so rasterising needs the same font and size as the layout. Bold is a state
 * of the shared font object: it is set before each text measurement or rendering and put back to
 * normal once the work is done.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/ui/utf8.h"

namespace ink {
namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

void setBold(TTF_Font& font, bool bold) {
  const int style = bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;
  // Asks first, because setting a style makes SDL_ttf drop its cached glyphs even when the style
  // is the same.
  if (TTF_GetFontStyle(&font) != style) TTF_SetFontStyle(&font, style);
}

int measure(TTF_Font& font, const std::string& text, bool bold) {
  if (text.empty()) return 0;
  setBold(font, bold);
  int w = 0, h = 0;
  // Text that cannot be measured counts as zero wide.
  if (TTF_SizeUTF8(&font, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

// A piece of one paragraph that wrapping keeps whole: a word, a run of spaces, or one CJK
// character.
struct Unit {
  std::string text;
  // Points into the paragraph being laid out, which must outlive the unit.
  const TextRun* style = nullptr;
  bool space = false;
  bool alone = false;  // a CJK character: never joined with its neighbours
};

std::vector<Unit> splitUnits(const std::vector<TextRun>& paragraph) {
  std::vector<Unit> units;
  for (const TextRun& run : paragraph) {
    for (size_t pos = 0; pos < run.text.size();) {
      const size_t start = pos;
      const char32_t cp = utf8::next(run.text, pos);
      const bool space = cp == ' ' || cp == '\t' || cp == 0x3000;
      const bool alone = !space && utf8::breaksAnywhere(cp);
      // Joining compares the run's address, so a unit never spans two runs. "ab  c" in one run
      // gives "ab", the two spaces and "c".
      const bool joins = !units.empty() && units.back().style == &run && !alone &&
                         !units.back().alone && units.back().space == space;
      if (joins) {
        units.back().text.append(run.text, start, pos - start);
      } else {
        units.push_back(Unit{run.text.substr(start, pos - start), &run, space, alone});
      }
    }
  }
  return units;
}

// Merges units of one style into measured segments.
TextLine makeLine(TTF_Font& font, const std::vector<Unit>& units) {
  TextLine line;
  for (const Unit& u : units) {
    if (!line.segments.empty() && line.segments.back().color == u.style->color &&
        line.segments.back().bold == u.style->bold) {
      line.segments.back().text += u.text;
    } else {
      line.segments.push_back(TextSegment{u.text, u.style->color, u.style->bold, 0, 0});
    }
  }
  // Measured after merging, since joined text may be spaced differently from its pieces. Segments
  // 30 and 20 wide get x 0 and 30, and the line is 50 wide.
  for (TextSegment& s : line.segments) {
    s.x = line.width;
    s.width = measure(font, s.text, s.bold);
    line.width += s.width;
  }
  return line;
}

// Greedy wrapping of one paragraph into lines no wider than maxWidth.
void wrapParagraph(TTF_Font& font, const std::vector<TextRun>& paragraph, int maxWidth,
                   std::vector<TextLine>& out) {
  std::vector<Unit> units = splitUnits(paragraph);
  std::vector<Unit> line;
  int width = 0;
  bool continuation = false;  // a wrapped line: spaces at its start are dropped
  auto emit = [&] {
    // Spaces at the end of a line would otherwise count in its width and shift centred or
    // right-aligned text.
    while (!line.empty() && line.back().space)
      line.pop_back();
    out.push_back(makeLine(font, line));
    line.clear();
    width = 0;
    continuation = true;
  };
  // A unit either joins the line (and the next unit comes) or ends it and is looked at again.
  size_t i = 0;
  while (i < units.size()) {
    Unit& u = units[i];
    const int w = measure(font, u.text, u.style->bold);
    if (u.space) {
      // Spaces never cause a break, even past the limit; indentation at the start of the paragraph
      // is kept.
      if (!line.empty() || !continuation) {
        line.push_back(u);
        width += w;
      }
      ++i;
      continue;
    }
    // With a limit of 100, words 60 wide and a space of 10, the second word would reach 130: the
    // first line is emitted and the word is tried again at width 0.
    if (width + w <= maxWidth) {
      line.push_back(u);
      width += w;
      ++i;
      continue;
    }
    // A line holding only indentation is not emitted; the long word is cut to fit in the room
    // beside it.
    const bool hasContent =
        std::any_of(line.begin(), line.end(), [](const Unit& x) { return !x.space; });
    if (hasContent) {
      emit();
      continue;
    }
    // Too wide even for a line of its own: take as many characters as fit (at least one).
    setBold(font, u.style->bold);
    int extent = 0, count = 0;
    if (TTF_MeasureUTF8(&font, u.text.c_str(), std::max(0, maxWidth - width), &extent, &count) != 0)
      count = 0;
    size_t cut = 0;
    // The count is in characters while the cut is in bytes, so the text is stepped through one
    // character at a time. Taking at least one guarantees progress when nothing fits.
    for (int c = 0; c < std::max(count, 1) && cut < u.text.size(); ++c)
      utf8::next(u.text, cut);
    // Nothing would be left for the next line, so the unit goes in whole, even if it is a single
    // character wider than the limit.
    if (cut >= u.text.size()) {
      line.push_back(u);
      width += w;
      ++i;
      continue;
    }
    line.push_back(Unit{u.text.substr(0, cut), u.style, false, false});
    // The rest stays in the same unit and `i` does not move, so it is looked at again: ten
    // characters of 30 at a limit of 100 would split 3, 3, 3, 1.
    u.text.erase(0, cut);
    emit();
  }
  // An empty paragraph has no units but still gives one empty line, which keeps blank lines
  // visible.
  if (!line.empty() || !continuation) emit();
}

}  // namespace

TextBlock layoutText(TTF_Font& font, const std::vector<TextRun>& runs, int maxWidth) {
  // Paragraphs at newlines; a run may hold several.
  std::vector<std::vector<TextRun>> paragraphs(1);
  // Tells no text from blank lines: "" gives a block of zero size, "\n" gives two empty lines.
  bool any = false;
  for (const TextRun& run : runs) {
    size_t start = 0;
    while (start <= run.text.size()) {
      const size_t nl = run.text.find('\n', start);
      std::string piece =
          run.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      std::erase(piece, '\r');
      if (!piece.empty()) {
        paragraphs.back().push_back(TextRun{utf8::sanitize(piece), run.color, run.bold});
        any = true;
      }
      if (nl == std::string::npos) break;
      // The new paragraph stays open across runs, so the next run continues it in its own style.
      paragraphs.emplace_back();
      any = true;
      start = nl + 1;
    }
  }
  TextBlock block;
  block.lineSkip = TTF_FontLineSkip(&font);
  if (!any) return block;
  for (const auto& paragraph : paragraphs) {
    if (maxWidth > 0) {
      wrapParagraph(font, paragraph, maxWidth, block.lines);
    } else {
      std::vector<Unit> units;
      // Must be a reference: the unit keeps the run's address, and a copy would be gone before
      // makeLine reads it.
      for (const TextRun& r : paragraph)
        units.push_back(Unit{r.text, &r, false, false});
      block.lines.push_back(makeLine(font, units));
    }
  }
  for (const TextLine& l : block.lines)
    block.width = std::max(block.width, l.width);
  // The last line takes the font's height instead of a full skip: three lines with skip 48 and
  // height 46 make 142. Each paragraph gives at least one line, so the subtraction cannot wrap
  // around.
  block.height = static_cast<int>(block.lines.size() - 1) * block.lineSkip + TTF_FontHeight(&font);
  setBold(font, false);
  return block;
}

ImagePtr rasterizeText(TTF_Font& font, const TextBlock& block, float horizontal) {
  // Text made only of blank lines has height but no width, and gets no image.
  if (block.width <= 0 || block.height <= 0) return nullptr;
  auto image = std::make_shared<Image>();
  image->width = block.width;
  image->height = block.height;
  image->rgba.assign(static_cast<size_t>(block.width) * static_cast<size_t>(block.height) * 4, 0);
  // Source-over blending with colours not premultiplied by alpha, so overlapping glyphs mix
  // instead of overwriting. White at half coverage on an empty pixel stores colour 255 and alpha
  // 128. The caller must keep x and y inside the image.
  const auto blend = [&](int x, int y, const Color& c, float coverage) {
    uint8_t* d = &image->rgba[(static_cast<size_t>(y) * static_cast<size_t>(image->width) +
                               static_cast<size_t>(x)) *
                              4];
    const float sa = c.a * coverage;
    const float da = static_cast<float>(d[3]) / 255.0f;
    const float oa = sa + da * (1.0f - sa);
    // Keeps the division below away from zero.
    if (oa <= 0) return;
    const float src[3] = {c.r, c.g, c.b};
    for (int k = 0; k < 3; ++k) {
      const float dc = static_cast<float>(d[k]) / 255.0f;
      const float v = (src[k] * sa + dc * da * (1.0f - sa)) / oa;
      d[k] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    }
    d[3] = static_cast<uint8_t>(std::lround(std::clamp(oa, 0.0f, 1.0f) * 255.0f));
  };
  for (size_t li = 0; li < block.lines.size(); ++li) {
    const TextLine& line = block.lines[li];
    const int lineX =
        static_cast<int>(std::lround(static_cast<float>(block.width - line.width) * horizontal));
    const int lineY = static_cast<int>(li) * block.lineSkip;
    for (const TextSegment& seg : line.segments) {
      if (seg.text.empty()) continue;
      setBold(font, seg.bold);
      // Rendered in white because only the alpha is read, as coverage; blend applies the segment's
      // colour.
      SurfacePtr surface{
          TTF_RenderUTF8_Blended(&font, seg.text.c_str(), SDL_Color{255, 255, 255, 255})};
      // The loop below reads 32-bit pixels with alpha in the top byte, so other formats are
      // converted first.
      if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888)
        surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
      if (!surface) continue;
      for (int sy = 0; sy < surface->h; ++sy) {
        const int y = lineY + sy;
        if (y < 0 || y >= image->height) continue;
        // The pitch is in bytes and may include padding, so the row is found before the cast to
        // pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(surface->pixels) +
            static_cast<size_t>(sy) * static_cast<size_t>(surface->pitch));
        for (int sx = 0; sx < surface->w; ++sx) {
          const int x = lineX + seg.x + sx;
          const uint32_t alpha = row[sx] >> 24;
          // Glyphs can reach past their measured width; what falls outside the image is cut off.
          if (alpha == 0 || x < 0 || x >= image->width) continue;
          blend(x, y, seg.color, static_cast<float>(alpha) / 255.0f);
        }
      }
    }
  }
  setBold(font, false);
  return image;
}

}  // namespace ink
