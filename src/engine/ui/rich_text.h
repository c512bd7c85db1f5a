#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace ink {

/// A stretch of text drawn in one style.
struct TextRun {
  std::string text;
  Color color;
  bool bold = false;

  friend bool operator==(const TextRun&, const TextRun&) = default;
};

/// Splits rich text into runs. Known tags: <color=#RRGGBB>, <color=#RRGGBBAA>, </color>, <b>,
/// </b> (names in any case); tags nest, and a closing tag closes the innermost open tag of its
/// kind. Unknown or malformed tags, and tags left without a partner, stay in the text exactly
/// as written. Untagged text takes `base`. Adjacent runs of one style are merged.
std::vector<TextRun> parseRichText(std::string_view text, Color base);

/// The whole text as one run: what a plain label shows.
std::vector<TextRun> plainRuns(std::string_view text, Color base);

}  // namespace ink
