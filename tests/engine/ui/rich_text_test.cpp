/*
 * Checks how parseRichText turns tagged text into runs of one colour and weight. Each table row
 * pairs an input with the exact runs expected, and a last test feeds it bytes that are not valid
 * UTF-8. The small helpers build expected runs, with the base colour standing for text outside
 * colour tags.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/rich_text.h"

namespace ink {
namespace {

// Grey differs from the colours used in the tags, so a run that wrongly falls back to the base
// colour shows up.
constexpr Color kBase{0.5f, 0.5f, 0.5f, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

TextRun base(const char* s) {
  return {s, kBase, false};
}
TextRun bold(const char* s, Color c = kBase) {
  return {s, c, true};
}
TextRun colored(const char* s, Color c) {
  return {s, c, false};
}

struct Case {
  const char* input;
  std::vector<TextRun> runs;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.input;
}

// Colour digits may be in either case, and an optional fourth pair is alpha: 80 gives 128 / 255.
// Tags that enclose nothing leave no run, and neighbours of equal style are joined, which is why
// the nested bold case gives one "ab" run and not two.
const Case kCases[] = {
    {"", {}},
    {"plain 金币", {base("plain 金币")}},
    {"<color=#FF0000>red</color> rest", {colored("red", kRed), base(" rest")}},
    {"<color=#ff0000>金币</color>不足", {colored("金币", kRed), base("不足")}},
    {"<color=#00FF0080>half</color>", {colored("half", {0, 1, 0, 128 / 255.0f})}},
    {"<b>bold</b> and <B>BOLD</B>", {bold("bold"), base(" and "), bold("BOLD")}},
    {"<color=#FF0000>a<color=#0000FF>b</color>c</color>",
     {colored("a", kRed), colored("b", kBlue), colored("c", kRed)}},
    // Tags of different kinds may cross; each closes the innermost open one of its kind.
    {"<b>x<color=#FF0000>y</b>z</color>", {bold("x"), bold("y", kRed), colored("z", kRed)}},
    {"<color=#FF0000></color>", {}},
    // Malformed, unknown and unpartnered tags stay as written.
    {"<color=#12345>x</color>", {base("<color=#12345>x</color>")}},
    {"<color=#GG0000>x</color>", {base("<color=#GG0000>x</color>")}},
    {"<color=red>x</color>", {base("<color=red>x</color>")}},
    {"<color=#FF0000>never closed", {base("<color=#FF0000>never closed")}},
    {"<b>unclosed", {base("<b>unclosed")}},
    {"stray</b> and </color>", {base("stray</b> and </color>")}},
    {"<i>x</i>", {base("<i>x</i>")}},
    {"a < b > c", {base("a < b > c")}},
    {"<<b>x</b>>", {base("<"), bold("x"), base(">")}},
    {"<b", {base("<b")}},
    {"<b>a</b></b>", {bold("a"), base("</b>")}},
    {"<b><b>a</b>b</b>", {bold("ab")}},
};

class RichTextParse : public ::testing::TestWithParam<Case> {};

TEST_P(RichTextParse, Runs) {
  EXPECT_EQ(parseRichText(GetParam().input, kBase), GetParam().runs) << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(Tags, RichTextParse, ::testing::ValuesIn(kCases));

TEST(RichTextParseBytes, AnyByteStringParses) {
  // Invalid UTF-8 and stray bytes around tags must come through intact (they are cleaned up
  // when drawn, never here).
  const std::string junk = "\xff<b>\xc3</b>\x80<color=#FF0000>\xe9\x87";
  const auto runs = parseRichText(junk, kBase);
  std::string joined;
  for (const auto& r : runs)
    joined += r.text;
  // 3 stray bytes, the 15 characters of the tag and 2 more bytes make 20.
  EXPECT_EQ(joined, std::string("\xff\xc3\x80<color=#FF0000>\xe9\x87", 20));
}

}  // namespace
}  // namespace ink
