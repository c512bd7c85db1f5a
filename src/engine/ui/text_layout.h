#pragma once

#include <SDL_ttf.h>

#include <string>
#include <vector>

#include "engine/core/image.h"
#include "engine/ui/rich_text.h"

namespace ink {

/// Part of a laid-out line: text in one style, x pixels from the line's left edge.
struct TextSegment {
  std::string text;
  Color color;
  bool bold = false;
  int x = 0;
  int width = 0;
};

struct TextLine {
  std::vector<TextSegment> segments;
  int width = 0;
};

/// Text broken into lines and measured, in pixels at the font's size.
struct TextBlock {
  std::vector<TextLine> lines;
  int width = 0;   ///< Of the widest line.
  int height = 0;  ///< (lines - 1) line skips plus one font height; 0 without lines.
  int lineSkip = 0;
};

/// Breaks runs into lines at newlines and, when maxWidth > 0, wraps longer lines at spaces or
/// between CJK characters; a word wider than maxWidth alone is split where it must be.
TextBlock layoutText(TTF_Font& font, const std::vector<TextRun>& runs, int maxWidth = 0);

/// Renders a block into a width x height RGBA image in the runs' colours, each line placed at
/// `horizontal` (0 left, 0.5 centre, 1 right) of the block's width. nullptr for an empty block.
ImagePtr rasterizeText(TTF_Font& font, const TextBlock& block, float horizontal);

}  // namespace ink
