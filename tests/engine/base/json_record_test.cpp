/*
 * Turns plain structs into JSON and back, and pins the exact text, values and error messages. A
 * struct lists its members in a static describe, and both directions use that list; Color instead
 * gets its own Codec. Parsing a whole record either gives a value plus the names of the missing
 * members, or no value and one error, while readLeniently keeps what it can and collects the
 * problems. The JsonValue tests use the tree underneath on its own: copies, moves and the nesting
 * limit.
 */
#include "engine/base/json_record.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "engine/base/random.h"

namespace ink {
namespace {

struct EnemyData {
  // Not zero, so that a member the text leaves out can be told from one read as 0.
  int playerIndex = -1;
  std::string enemyName;

  bool operator==(const EnemyData&) const = default;
  // The order of these calls is the order of the members in the output. Each call returns
  // something that can be called again, which makes the chain possible.
  static void describe(Fields<EnemyData>& f) {
    f("playerIndex", &EnemyData::playerIndex)("enemyName", &EnemyData::enemyName);
  }
};

// Has no operator==, so the tests compare its members one by one.
struct SaveGame {
  int Coins = 0;
  bool muted = false;
  EnemyData enemyData;

  static void describe(Fields<SaveGame>& f) {
    f("Coins", &SaveGame::Coins)("muted", &SaveGame::muted)("enemyData", &SaveGame::enemyData);
  }
};

// A type the codec knows nothing about, written as "#rrggbb" through its own Codec.
struct Color {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Color&) const = default;
};

}  // namespace

// A specialisation has to stand in a namespace that encloses the template's own, which an unnamed
// one does not. That is why the unnamed namespace is closed above and opened again below.
template <>
struct json::Codec<Color> {
  static void write(const Color& c, Out out) {
    // Seven characters, "#" and six digits, and the closing zero.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    out.setString(text);
  }
  static bool read(In in, Color& c, Reader& reader) {
    unsigned r, g, b;
    char end;
    // The trailing %c is there to catch extra text. "#ff8800" fills three values, "#ff8800x" fills
    // four and "orange" none, so only a count of exactly 3 is accepted.
    if (!in.isString() || std::sscanf(in.string().c_str(), "#%2x%2x%2x%c", &r, &g, &b, &end) != 3) {
      return reader.fail("expected a colour like \"#ff8800\", found " + describe(in));
    }
    c = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
    return true;
  }
};

namespace {

// Has a member of every kind the tests cover, nested records, lists and optionals included. A new
// kind of member should be added here and to the round trip below.
struct Everything {
  bool flag = false;
  int count = 0;
  std::int64_t big = 0;
  float ratio = 0;
  double precise = 0;
  std::string name;
  EnemyData enemy;
  std::vector<int> scores;
  std::vector<EnemyData> enemies;
  std::vector<bool> bits;
  // Starts with a value, so the tests can tell a null, which empties it, from a missing member,
  // which leaves the 3.
  std::optional<int> bonus = 3;
  std::optional<std::string> note;
  Color tint;

  bool operator==(const Everything&) const = default;
  static void describe(Fields<Everything>& f) {
    f("flag", &Everything::flag)("count", &Everything::count)("big", &Everything::big)(
        "ratio", &Everything::ratio)("precise", &Everything::precise)("name", &Everything::name)(
        "enemy", &Everything::enemy)("scores", &Everything::scores)(
        "enemies", &Everything::enemies)("bits", &Everything::bits)("bonus", &Everything::bonus)(
        "note", &Everything::note)("tint", &Everything::tint);
  }
};

// Holds just the two floating-point types, to keep the loop over thousands of values small.
struct Floats {
  float f = 0;
  double d = 0;
  static void describe(Fields<Floats>& fields) { fields("f", &Floats::f)("d", &Floats::d); }
};

TEST(JsonRecord, DumpKeepsVisitOrderInCompactText) {
  const SaveGame save;  // serialising works from a const record
  // Members come out as described, not sorted by name: "Coins" stands before "muted" and
  // "enemyData".
  EXPECT_EQ(json::dump(save),
            R"({"Coins":0,"muted":false,"enemyData":{"playerIndex":-1,"enemyName":""}})");
}

TEST(JsonRecord, EveryMemberTypeRoundTrips) {
  Everything in;
  in.flag = true;
  in.count = std::numeric_limits<int>::min();
  in.big = (std::int64_t{1} << 62) + 1;  // beyond what a double holds exactly
  in.ratio = 0.1f;
  in.precise = 1.0 / 3.0;
  // Quotes, a backslash and a line break need escapes in JSON, while the accented letter and the
  // emoji take several UTF-8 bytes.
  in.name = "Zoë \"the\" \\ 🎮\n";
  in.enemy = {4, "crab"};
  in.scores = {3, -1, 0};
  in.enemies = {{0, "a"}, {1, "b"}};
  in.bits = {true, false, true};
  // Differs from the default of 3, so the round trip fails if null is skipped when reading.
  in.bonus = std::nullopt;
  in.note = "hi";
  in.tint = {255, 136, 0};

  const std::string text = json::dump(in);
  // The float is written with the digits it needs as a float. Written as a double it would read
  // 0.10000000149011612.
  EXPECT_NE(text.find(R"("ratio":0.1,)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("bonus":null,)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("tint":"#ff8800")"), std::string::npos) << text;

  json::ParseResult<Everything> out = json::parse<Everything>(text);
  ASSERT_TRUE(out.ok()) << out.error;
  EXPECT_EQ(*out.value, in);
  // Null counts as present: "bonus" is not listed as missing.
  EXPECT_TRUE(out.missing.empty());
}

TEST(JsonRecord, FloatsReadBackBitForBit) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // Edge values: negative zero, the largest float, the smallest normal one, the smallest above
  // zero, both infinities and NaN. 16777217 is one more than 2 to the 24th and is rounded to a
  // neighbour before the test starts.
  std::vector<float> values = {0.1f,          1.0f / 3,
                               -0.0f,         16777217.0f,
                               3.4028235e38f, 1.17549435e-38f,
                               1e-45f,        kInf,
                               -kInf,         std::numeric_limits<float>::quiet_NaN()};
  // A fixed seed gives the same values on every run, so a failure can be repeated.
  Random random(7);
  // Takes random bits and not random numbers, which spreads the values over every exponent and can
  // also give NaN or infinity.
  for (int i = 0; i < 2000; ++i)
    values.push_back(std::bit_cast<float>(std::uint32_t(random.nextU64())));

  for (float value : values) {
    // Dividing by 3 as a double gives digits beyond what a float can hold, so the double member is
    // tested at its own precision.
    Floats in{value, static_cast<double>(value) / 3};
    json::ParseResult<Floats> out = json::parse<Floats>(json::dump(in));
    ASSERT_TRUE(out.ok()) << out.error;
    // NaN is unequal to itself, so it is only checked to be NaN still; its bits are not compared.
    if (std::isnan(value)) {
      EXPECT_TRUE(std::isnan(out.value->f) && std::isnan(out.value->d));
    } else {
      // Compared as bits because == treats -0.0 and 0.0 as equal and would hide a lost sign.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(out.value->f), std::bit_cast<std::uint32_t>(value))
          << json::dump(in);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(out.value->d), std::bit_cast<std::uint64_t>(in.d));
    }
  }
}

TEST(JsonRecord, MissingMembersAreListedAndKeepConstructionValues) {
  // "extra" is no member of SaveGame. It is skipped without an error and is not reported.
  auto result = json::parse<SaveGame>(R"({"Coins":5,"extra":[1],"enemyData":{"enemyName":"Bob"}})");
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.error, "");
  // Missing members are named by their full path, in the order they are described. The nested
  // record is present here, so only its absent member is listed.
  EXPECT_EQ(result.missing, (std::vector<std::string>{"muted", "enemyData.playerIndex"}));
  EXPECT_EQ(result.value->Coins, 5);
  EXPECT_FALSE(result.value->muted);
  EXPECT_EQ(result.value->enemyData, (EnemyData{-1, "Bob"}));

  auto everything = json::parse<Everything>(R"({"enemies":[{"enemyName":"x"}]})");
  ASSERT_TRUE(everything.ok()) << everything.error;
  // Left out of the text, so the optional keeps its initial 3.
  EXPECT_EQ(everything.value->bonus, 3);
  EXPECT_EQ(everything.value->enemies, (std::vector<EnemyData>{{-1, "x"}}));
  EXPECT_EQ(everything.missing.front(), "flag");
  // List elements appear in the path by index.
  EXPECT_NE(
      std::find(everything.missing.begin(), everything.missing.end(), "enemies[0].playerIndex"),
      everything.missing.end());
}

struct Kept {
  int Coins = 0;
  std::optional<EnemyData> enemy;
  static void describe(Fields<Kept>& f) { f("Coins", &Kept::Coins)("enemy", &Kept::enemy); }
};

// Unlike parse, this goes on after a bad member. A member that can't be read keeps its default,
// and a nested record keeps those of its own members that did read.
TEST(JsonRecord, LenientReadKeepsEveryMemberThatReadsAndNamesTheOthers) {
  struct Case {
    const char* text;
    // The expected return value: whether the text is an object at all, even one that is cut short
    // or has bad members.
    bool object;
    int coins;
    std::optional<EnemyData> enemy;
    std::vector<std::string> problems;  // each must appear in one problem, in order
  } cases[] = {
      {R"({"Coins":5,"enemy":{"playerIndex":2,"enemyName":"Bo"}})",
       true,
       5,
       EnemyData{2, "Bo"},
       {}},
      // A bad escape makes the whole text no JSON; only the member holding it is lost.
      {R"({"Coins":5,"enemy":{"playerIndex":2,"enemyName":"B\q"}})",
       true,
       5,
       EnemyData{2, ""},
       {"member \"enemy.enemyName\": not JSON"}},
      {R"({"Coins":"abc","enemy":{"playerIndex":true,"enemyName":"Bo"}})",
       true,
       0,
       EnemyData{-1, "Bo"},
       {"member \"Coins\": expected an integer", "member \"enemy.playerIndex\""}},
      {R"({"Coins":1e20,"enemy":5})",
       true,
       0,
       std::nullopt,
       {"member \"Coins\"", "member \"enemy\": expected an object, found number 5"}},
      {R"({"Coins":null,"enemy":[1,{"x":"}"}]})",
       true,
       0,
       std::nullopt,
       {"member \"Coins\"", "member \"enemy\": expected an object, found array"}},
      // Cut short: what came before the cut is kept.
      {R"({"enemy":{"enemyName":"a,}b"},"Coins":7,"Coi)",
       true,
       7,
       EnemyData{-1, "a,}b"},
       {"without a readable name", "not closed"}},
      {R"({"Coins":7} tail)", true, 7, std::nullopt, {"text after the object"}},
      {R"({"Coins":7,,x,"enemy":null})", true, 7, std::nullopt, {"without a readable name"}},
      {"[1,2]", false, 0, std::nullopt, {"expected an object, found array"}},
      {"{\"Coins\":", true, 0, std::nullopt, {"not closed", "member \"Coins\": not JSON"}},
      {"", false, 0, std::nullopt, {"empty text"}},
  };
  // Commas and braces inside strings must not end a member: the name "a,}b" survives although the
  // text around it is broken. 1e20 is valid JSON but no int, so Coins stays 0.
  for (const Case& c : cases) {
    Kept kept;
    std::vector<std::string> problems;
    EXPECT_EQ(json::readLeniently(c.text, kept, problems), c.object) << c.text;
    EXPECT_EQ(kept.Coins, c.coins) << c.text;
    EXPECT_EQ(kept.enemy, c.enemy) << c.text;
    // There may be more problems than expected. This stops the test when there are fewer, because
    // the loop below indexes them.
    ASSERT_EQ(problems.size() >= c.problems.size(), true) << c.text;
    // A row that expects no problem must report none at all.
    if (c.problems.empty()) {
      EXPECT_TRUE(problems.empty()) << c.text << ": " << problems.front();
    }
    for (size_t i = 0; i < c.problems.size(); ++i)
      EXPECT_NE(problems[i].find(c.problems[i]), std::string::npos)
          << c.text << ": " << problems[i];
  }
}

// The strict reader differs from readLeniently here: one bad member inside an optional record
// drops the whole record.
TEST(JsonRecord, AnOptionalThatDoesNotReadStaysEmpty) {
  auto result = json::parse<Kept>(R"({"enemy":{"playerIndex":"x"}})");
  EXPECT_FALSE(result.ok());
  Kept kept;
  json::Reader reader;
  // The error string of the failed parse is reused as the place for a message; this text is valid
  // JSON and has to parse.
  std::optional<json::Value> j = json::Value::parse(R"({"playerIndex":"x"})", result.error);
  ASSERT_TRUE(j);
  // Goes through the Reader directly, because parse gives no value on failure and the optional
  // could not be looked at.
  EXPECT_FALSE(reader.read(*j, kept.enemy));
  EXPECT_FALSE(kept.enemy) << "a failed read leaves no half-read value behind";
}

TEST(JsonValue, CopiesAreDeepAndAMovedFromValueIsNull) {
  std::string error;
  // "b" stands before "a" on purpose: the dumps below show that members keep the order of the
  // text.
  std::optional<json::Value> a = json::Value::parse(R"({"b":1,"a":[true]})", error);
  ASSERT_TRUE(a) << error;
  json::Value copy = *a;
  copy.out().member("b").setString("x");  // an existing member keeps its place
  copy.out().member("c").setNull();
  EXPECT_EQ(a->dump(), R"({"b":1,"a":[true]})");
  EXPECT_EQ(copy.dump(), R"({"b":"x","a":[true],"c":null})");

  json::Value moved = std::move(copy);
  EXPECT_EQ(moved.dump(), R"({"b":"x","a":[true],"c":null})");
  EXPECT_TRUE(copy.in().isNull());  // NOLINT(bugprone-use-after-move): still usable
  // Assigning to a value that was moved from must work as for any other value.
  copy = *a;
  EXPECT_EQ(copy.dump(), a->dump());
}

TEST(JsonValue, NestingIsRefusedPastTheLimitWhereverItIs) {
  // Builds that many arrays, one inside the other, with nothing in the innermost.
  const auto nested = [](int depth) {
    return std::string(static_cast<size_t>(depth), '[') +
           std::string(static_cast<size_t>(depth), ']');
  };
  std::string error;
  // The limit itself is still allowed; only one level more is refused.
  const std::optional<json::Value> deepest = json::Value::parse(nested(json::kMaxDepth), error);
  ASSERT_TRUE(deepest) << error;
  EXPECT_EQ(deepest->dump(), nested(json::kMaxDepth));
  // The position is that of the first bracket too deep. In the second text 9 bytes come before the
  // arrays and the object is level 1, so the 512th array bracket is level 513: byte 9 + 512 = 521,
  // and column 520 after the line break. The run of "{" is a syntax error from its second byte,
  // yet the depth is what gets reported.
  const struct {
    std::string text;
    std::string error;  // empty: it parses
  } cases[] = {
      {nested(513), "invalid JSON at byte 513, line 1, column 513: nested deeper than 512 levels"},
      {"\n  {\"a\": " + nested(600) + "}",
       "invalid JSON at byte 521, line 2, column 520: nested deeper than 512 levels"},
      {std::string(100'000, '{'),
       "invalid JSON at byte 513, line 1, column 513: nested deeper "
       "than 512 levels"},
      {"[\"" + std::string(1000, '[') + "\\\"\"]",
       ""},  // brackets and an escaped quote in a string
  };
  for (const auto& c : cases) {
    error.clear();
    EXPECT_EQ(json::Value::parse(c.text, error).has_value(), c.error.empty())
        << c.text.substr(0, 40);
    EXPECT_EQ(error, c.error);
  }
}

TEST(JsonRecord, IntMembersAcceptTheirWholeRange) {
  // .value() throws, and so fails the test, when the text is refused.
  EXPECT_EQ(json::parse<Everything>(R"({"count":2147483647})").value.value().count, INT32_MAX);
  EXPECT_EQ(json::parse<Everything>(R"({"count":-2147483648})").value.value().count, INT32_MIN);
  EXPECT_EQ(json::parse<Everything>(R"({"big":-9223372036854775808})").value.value().big,
            INT64_MIN);
}

struct BadCase {
  const char* text;
  const char* error;
};
// GoogleTest finds this by the argument's type and prints the JSON text for a failed case.
void PrintTo(const BadCase& c, std::ostream* os) {
  *os << c.text;
}

class JsonRecordErrors : public testing::TestWithParam<BadCase> {};

TEST_P(JsonRecordErrors, NameTheMemberOrPosition) {
  auto result = json::parse<Everything>(GetParam().text);
  // Any error means no value at all, so a caller can't use a half-filled record by mistake.
  EXPECT_FALSE(result.value.has_value());
  EXPECT_EQ(result.error, GetParam().error);
}

// Errors of the text give a byte, line and column, counted from 1; errors of a value give the
// member's path. 1e400 is too large even for a double and fails in the parser, while 1e39 fits a
// double but not a float and so fails at the member. The integer rows go one past each end of a
// range, where a silent wrap would show.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonRecordErrors,
    testing::Values(
        BadCase{"", "empty text"},
        BadCase{R"({"count":})",
                "invalid JSON at byte 10, line 1, column 10: syntax error while parsing value - "
                "unexpected '}'; expected '[', '{', or a literal"},
        BadCase{"{\"name\":\"a\"}\n{",
                "invalid JSON at byte 14, line 2, column 1: syntax error "
                "while parsing value - unexpected '{'; expected end of input"},
        BadCase{R"({"precise":1e400})", "invalid JSON: number overflow parsing '1e400'"},
        BadCase{"[1]", "expected an object, found array"},
        BadCase{R"({"count":"5"})", R"(member "count": expected an integer, found string)"},
        BadCase{R"({"count":1.5})", R"(member "count": expected an integer, found number 1.5)"},
        BadCase{
            R"({"count":3000000000})",
            R"(member "count": expected an integer from -2147483648 to 2147483647, found number 3000000000)"},
        BadCase{
            R"({"count":-2147483649})",
            R"(member "count": expected an integer from -2147483648 to 2147483647, found number -2147483649)"},
        BadCase{
            R"({"big":9223372036854775808})",
            R"(member "big": expected an integer from -9223372036854775808 to 9223372036854775807, found number 9223372036854775808)"},
        BadCase{R"({"ratio":1e39})",
                R"(member "ratio": expected a number in the float range, found number 1e+39)"},
        BadCase{R"({"ratio":"fast"})", R"(member "ratio": expected a number, found string)"},
        BadCase{R"({"flag":1})", R"(member "flag": expected a boolean, found number 1)"},
        BadCase{R"({"name":null})", R"(member "name": expected a string, found null)"},
        BadCase{R"({"enemy":[]})", R"(member "enemy": expected an object, found array)"},
        BadCase{R"({"enemy":{"playerIndex":true}})",
                R"(member "enemy.playerIndex": expected an integer, found boolean)"},
        BadCase{R"({"scores":{}})", R"(member "scores": expected an array, found object)"},
        BadCase{R"({"enemies":[{},{"enemyName":7}]})",
                R"(member "enemies[1].enemyName": expected a string, found number 7)"},
        BadCase{R"({"bonus":"x"})", R"(member "bonus": expected an integer, found string)"},
        BadCase{R"({"tint":"orange"})",
                R"(member "tint": expected a colour like "#ff8800", found string)"}));

}  // namespace
}  // namespace ink
