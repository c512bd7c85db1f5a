/*
 * Follows scripted input from text to the state a frame sees. parseInputScript turns lines of JSON
 * into events or a single error, and ScriptPlayer hands the events due at a frame to an Input,
 * whose beginFrame the test calls after feed and before reading the pointer. Two further tests
 * cover how odd text is quoted for messages and how ISO times are split into local seconds and an
 * offset.
 */
#include <gtest/gtest.h>

#include "app/input_script.h"
#include "app/options.h"
#include "app/quote.h"

namespace ink::app {
namespace {

TEST(InputScript, ReadsEveryKindOfEvent) {
  // The script mixes a CRLF ending, a blank line and a last line without a newline, and all of
  // them have to parse.
  const ParsedScript s = parseInputScript(
      "{\"frame\":12,\"pointer\":\"down\",\"x\":540,\"y\":1300}\n"
      "{\"frame\":13,\"pointer\":\"move\",\"x\":560,\"y\":1310}\r\n"
      "\n"
      "{\"frame\":20,\"pointer\":\"up\"}\n"
      "{\"frame\":30,\"key\":\"escape\",\"action\":\"down\"}\n"
      "{\"frame\":40,\"click\":\"draw_fightBtn\"}\n"
      "{\"frame\":90,\"quit\":true}");
  ASSERT_EQ(s.error, "");
  ASSERT_EQ(s.events.size(), 6u);
  EXPECT_EQ(s.events[0].kind, ScriptEvent::Kind::PointerDown);
  EXPECT_EQ(s.events[1].position, Vec2(560, 1310));
  EXPECT_FALSE(s.events[2].hasPosition);
  EXPECT_EQ(s.events[3].key, Key::Escape);
  EXPECT_EQ(s.events[4].control, "draw_fightBtn");
  EXPECT_EQ(s.events[4].line, 6);
  EXPECT_EQ(s.events[5].kind, ScriptEvent::Kind::Quit);
}

TEST(InputScript, BadLinesAreNamed) {
  // Columns count from 1 and point at the last character read. In the second case the unexpected
  // "quit" spans columns 12 to 17, so 17 is reported.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"{\"frame\":1,\"quit\":true}\nnot json",
       "line 2, column 2: not valid JSON: syntax error while parsing value - invalid literal; "
       "last read: 'no'"},
      {"{\"frame\":1 \"quit\":true}",
       "line 1, column 17: not valid JSON: syntax error while parsing object - unexpected string "
       "literal; expected '}'"},
      {"{\"frame\":1e999,\"quit\":true}",
       "line 1: not valid JSON: number overflow parsing '1e999'"},
      {"{\"frame\":1,\"pointer\":\"down\",\"x\":1,\"y\":2,\"z\":3}", "line 1: unknown field \"z\""},
      {"{\"frame\":1,\"pointer\":\"down\"}", "line 1: \"x\" and \"y\" go together"},
      {"{\"frame\":1,\"pointer\":\"drag\",\"x\":1,\"y\":2}", "line 1: \"pointer\" must be"},
      {"{\"frame\":-1,\"quit\":true}", "line 1: \"frame\" must be"},
      {"{\"pointer\":\"up\"}", "line 1: \"frame\" must be"},
      {"{\"frame\":5,\"quit\":true}\n{\"frame\":4,\"quit\":true}", "line 2: frame 4 comes after"},
      {"{\"frame\":1,\"key\":\"f1\",\"action\":\"down\"}", "line 1: \"key\" must be"},
      {"{\"frame\":1,\"key\":\"left\"}", "line 1: \"action\" must be"},
      {"{\"frame\":1,\"click\":\"\"}", "line 1: \"click\" must name"},
      {"{\"frame\":1,\"click\":\"a\",\"quit\":true}", "line 1: needs exactly one"},
      {"[1,2]", "line 1: expected a JSON object"},
  };
  for (const Case& c : cases) {
    const ParsedScript s = parseInputScript(c.text);
    // rfind from position 0 can only match at the start, so this is a prefix test. It lets the
    // table hold just the beginning of the longer messages.
    EXPECT_EQ(s.error.rfind(c.error, 0), 0u) << c.text << " -> " << s.error;
    // An error leaves no events at all, even when an earlier line was good, as in the first case.
    EXPECT_TRUE(s.events.empty());
  }
}

TEST(ScriptPlayer, ClickPressesAndReleasesOnTwoFramesAndFailsOnMissingControl) {
  Input input;
  // Stands in for the screen's controls: "ok" has a place, and any other name is not found.
  input.setControlLocator([](std::string_view name) -> std::optional<Vec2> {
    if (name == "ok") return Vec2(100, 200);
    return std::nullopt;
  });
  ScriptPlayer p(
      parseInputScript("{\"frame\":3,\"click\":\"ok\"}\n{\"frame\":6,\"click\":\"gone\"}").events);
  std::string error;
  // Nothing is due on frames 0 to 2, and feeding such a frame still has to succeed.
  for (int f = 0; f < 3; ++f)
    ASSERT_TRUE(p.feed(f, input, error));
  ASSERT_TRUE(p.feed(3, input, error));
  input.beginFrame();
  EXPECT_TRUE(input.pointerDown());
  EXPECT_EQ(input.pointerPosition(), Vec2(100, 200));
  // The script has no line for frame 4. The release is the second half of the click that began on
  // frame 3.
  ASSERT_TRUE(p.feed(4, input, error));
  input.beginFrame();
  EXPECT_TRUE(input.pointerUp());
  ASSERT_TRUE(p.feed(5, input, error));
  // The missing control is reported when its frame arrives; building the player and feeding the
  // earlier frames succeed.
  EXPECT_FALSE(p.feed(6, input, error));
  EXPECT_EQ(error, "line 2: no visible, active control named \"gone\" at frame 6");
}

TEST(Echo, LongOrOddInputIsCutAndEscaped) {
  // Up to 80 bytes are shown whole. Past that, the suffix gives the full size of the input, so 79
  // letters and a two-byte character report 81 bytes although 79 are shown.
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"draw_fightBtn", "\"draw_fightBtn\""},
      {"a\"b\nc", "\"a\\\"b\\nc\""},
      {std::string(80, 'x'), "\"" + std::string(80, 'x') + "\""},
      {std::string(81, 'x'), "\"" + std::string(80, 'x') + "\"... (81 bytes)"},
      // A two-byte character across the cut is left out whole.
      {std::string(79, 'x') + "\xc3\xa9", "\"" + std::string(79, 'x') + "\"... (81 bytes)"},
      {"\xff", "\"\xef\xbf\xbd\""},  // not UTF-8: a replacement character
  };
  for (const Case& c : cases)
    EXPECT_EQ(echo(c.text), c.shown) << c.text.substr(0, 90);
}

TEST(Options, IsoTimes) {
  // The local value is the clock reading counted as if it were UTC, so 08:30 gives 1797928200
  // whatever the zone says. The zone goes only into the offset: -0530 is -(5 * 3600 + 30 * 60) =
  // -19800. The fraction .250 is dropped.
  struct Case {
    const char* text;
    bool ok;
    int64_t local;
    int64_t offset;  // -1: the machine's
  } cases[] = {
      {"2026-12-22T08:30:00Z", true, 1797928200, 0},
      {"2026-12-22T08:30:00+02:00", true, 1797928200, 7200},
      {"2026-12-22 08:30", true, 1797928200, -1},
      {"2026-12-22T08:30:00.250-0530", true, 1797928200, -19800},
      {"2026-02-31T00:00:00Z", false, 0, 0},
      {"2026-12-22", false, 0, 0},
      {"yesterday", false, 0, 0},
      {"2026-13-01T00:00:00Z", false, 0, 0},
  };
  for (const Case& c : cases) {
    int64_t local = 0, offset = 0;
    EXPECT_EQ(parseIsoLocalTime(c.text, local, offset), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(local, c.local) << c.text;
    if (c.offset != -1) {
      EXPECT_EQ(offset, c.offset) << c.text;
    }
  }
}

}  // namespace
}  // namespace ink::app
