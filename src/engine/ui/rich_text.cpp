/*
 * Turns tagged text into styled runs in three passes: the source is cut into literal spans and
 * recognised tags, tags with a partner are marked, and a final walk tracks a colour stack and a
 * bold depth. Tokens hold offsets into the source, which is how an unpaired tag can be shown
 * exactly as written. Pairing must come before the walk, because the walk pops colours without
 * checking.
 */
#include "engine/ui/rich_text.h"

#include <optional>

namespace ink {
namespace {

enum class TagKind { OpenColor, CloseColor, OpenBold, CloseBold };

struct Token {
  size_t begin = 0, end = 0;   // span of the source
  std::optional<TagKind> tag;  // none: literal text
  Color color;                 // of an opening colour tag
  bool paired = false;
};

// Longest tag we recognise is "<color=#RRGGBBAA>"; looking further for '>' is pointless.
constexpr size_t kMaxTagLength = 17;

// Only `a` is lowered, so `b` must be given in lower case.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// With six digits the alpha stays 1: "FF8000" gives 1, 128/255, 0 and 1. One bad digit rejects the
// whole colour.
std::optional<Color> parseHexColor(std::string_view hex) {
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

// A tag starting at text[pos] == '<', or none when the '<' is just a character.
std::optional<Token> parseTag(std::string_view text, size_t pos) {
  const size_t close = text.find('>', pos + 1);
  // The length counts both brackets: "<b>" at 0 closes at 2 and is 3 long.
  if (close == std::string_view::npos || close - pos + 1 > kMaxTagLength) return std::nullopt;
  const std::string_view body = text.substr(pos + 1, close - pos - 1);
  Token t{pos, close + 1, std::nullopt, Color{}, false};
  if (equalsIgnoreCase(body, "b")) {
    t.tag = TagKind::OpenBold;
  } else if (equalsIgnoreCase(body, "/b")) {
    t.tag = TagKind::CloseBold;
  } else if (equalsIgnoreCase(body, "/color")) {
    t.tag = TagKind::CloseColor;
  } else if (body.size() > 7 && equalsIgnoreCase(body.substr(0, 7), "color=#")) {
    const auto c = parseHexColor(body.substr(7));
    // Giving up on the whole tag leaves it in the text as a literal.
    if (!c) return std::nullopt;
    t.tag = TagKind::OpenColor;
    t.color = *c;
  } else {
    return std::nullopt;
  }
  return t;
}

std::vector<Token> tokenize(std::string_view text) {
  std::vector<Token> tokens;
  size_t literalStart = 0;
  auto flushLiteral = [&](size_t end) {
    if (end > literalStart)
      tokens.push_back(Token{literalStart, end, std::nullopt, Color{}, false});
  };
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      if (auto tag = parseTag(text, i)) {
        flushLiteral(i);
        tokens.push_back(*tag);
        // The next literal starts after the tag. A '<' that opens no tag moves on by one character
        // only, so "<<b>" still yields the literal "<" and then a bold tag.
        i = literalStart = tag->end;
        continue;
      }
    }
    ++i;
  }
  flushLiteral(text.size());
  return tokens;
}

// Marks the tags that have a partner; the rest will be shown as text.
void pairTags(std::vector<Token>& tokens) {
  // Separate stacks let the kinds overlap: in "<b><color=#FF0000>x</b></color>" both pairs match.
  std::vector<size_t> colors, bolds;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!tokens[i].tag) continue;
    switch (*tokens[i].tag) {
      case TagKind::OpenColor:
        colors.push_back(i);
        break;
      case TagKind::OpenBold:
        bolds.push_back(i);
        break;
      case TagKind::CloseColor:
      case TagKind::CloseBold: {
        auto& open = *tokens[i].tag == TagKind::CloseColor ? colors : bolds;
        if (open.empty()) break;
        // Openers still on a stack at the end stay unpaired: in "<b>a<b>c</b>" the first "<b>" is
        // shown as text.
        tokens[open.back()].paired = tokens[i].paired = true;
        open.pop_back();
        break;
      }
    }
  }
}

void appendRun(std::vector<TextRun>& runs, std::string_view text, const Color& color, bool bold) {
  if (text.empty()) return;
  // Tags around nothing leave no seam: "a<b></b>c" becomes the single run "ac".
  if (!runs.empty() && runs.back().color == color && runs.back().bold == bold) {
    runs.back().text += text;
  } else {
    runs.push_back(TextRun{std::string(text), color, bold});
  }
}

}  // namespace

std::vector<TextRun> parseRichText(std::string_view text, Color base) {
  std::vector<Token> tokens = tokenize(text);
  pairTags(tokens);
  std::vector<TextRun> runs;
  // The base colour stays at the bottom: each paired closing tag pops what its own earlier opener
  // pushed, so back() is valid throughout.
  std::vector<Color> colors{base};
  int boldDepth = 0;
  for (const Token& t : tokens) {
    if (!t.tag || !t.paired) {
      appendRun(runs, text.substr(t.begin, t.end - t.begin), colors.back(), boldDepth > 0);
      continue;
    }
    switch (*t.tag) {
      case TagKind::OpenColor:
        colors.push_back(t.color);
        break;
      case TagKind::CloseColor:
        colors.pop_back();
        break;
      case TagKind::OpenBold:
        ++boldDepth;
        break;
      case TagKind::CloseBold:
        --boldDepth;
        break;
    }
  }
  return runs;
}

// Empty text gives no runs at all, not one empty run.
std::vector<TextRun> plainRuns(std::string_view text, Color base) {
  std::vector<TextRun> runs;
  appendRun(runs, text, base, false);
  return runs;
}

}  // namespace ink
