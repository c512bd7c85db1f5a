/*
 * Feeds .mo catalogs built in memory to MessageCatalog::parse and checks what it accepts and what
 * it refuses. Accepted input comes straight from moBytes; the refused cases cut a small good
 * catalog short, patch one word or byte of it, or build bytes of their own. The patches count on
 * moBytes' layout: a 28-byte header, then 8 bytes (length, offset) per id, then the same per
 * translation, then the strings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/ui/message_catalog.h"
#include "mo_bytes.h"

namespace ink {
namespace {

using test::moBytes;
using test::moHeader;

TEST(MessageCatalog, ReadsEitherByteOrder) {
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big endian" : "little endian");
    std::string error;
    const auto catalog = MessageCatalog::parse(
        moBytes({moHeader(), {"开战!", "Fight!"}, {"下一关", "Next"}}, bigEndian), error);
    ASSERT_TRUE(catalog) << error;
    ASSERT_TRUE(catalog->find("开战!"));
    EXPECT_EQ(*catalog->find("开战!"), "Fight!");
    EXPECT_EQ(*catalog->find("下一关"), "Next");
    EXPECT_EQ(catalog->find("重画"), nullptr);
    EXPECT_EQ(catalog->find(""), nullptr) << "the header is no caption";
    EXPECT_EQ(catalog->size(), 2u);
  }
}

TEST(MessageCatalog, UntranslatedEntriesAreLeftOutAndPluralsShowTheirFirstForm) {
  std::string error;
  // A .mo plural entry joins its forms with a NUL, which would end a plain literal early, so the
  // strings are put together in pieces.
  const std::string plural = std::string("1 coin") + '\0' + "N coins";
  const std::string forms = std::string("one coin") + '\0' + "many coins";
  const auto catalog =
      MessageCatalog::parse(moBytes({moHeader(), {"开", ""}, {plural, forms}}), error);
  ASSERT_TRUE(catalog) << error;
  EXPECT_EQ(catalog->find("开"), nullptr);
  ASSERT_TRUE(catalog->find(plural));
  EXPECT_EQ(*catalog->find(plural), "one coin");
}

// Every way a file can be no catalog is refused with a message saying what, never read past
// its end.
struct Broken {
  const char* name;
  std::function<std::string()> bytes;
  const char* says;
};

// Writes v low byte first, matching moBytes' default order. The four bytes from at must already
// exist in s, since nothing is appended.
void putWord(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
}

std::string good() {
  return moBytes({moHeader(), {"开战!", "Fight!"}});
}

const Broken kBroken[] = {
    {"Empty", [] { return std::string(); }, "too short"},
    {"CutInTheHeader", [] { return good().substr(0, 20); }, "too short"},
    {"NoMagic", [] { return std::string(64, 'x'); }, "not a .mo file"},
    {"AFutureRevision",
     [] {
       std::string s = good();
       putWord(s, 4, 2u << 16);
       return s;
     },
     "major revision 2"},
    {"TableOutside",
     [] {
       std::string s = good();
       // At 8 bytes an entry this count asks for a 2 GiB table.
       putWord(s, 8, 0x10000000);  // entries
       return s;
     },
     "message id table"},
    {"StringOutside",
     [] {
       std::string s = good();
       // Byte 40: the id table starts at 28, entry 0 (the header) takes 8 bytes, and the offset
       // follows the 4-byte length.
       putWord(s, 28 + 8 + 4, 0xfffffff0);  // the second id's offset
       return s;
     },
     "message id 1"},
    {"StringLongerThanTheFile",
     [] {
       std::string s = good();
       // Byte 52: two ids put the translation table at 28 + 16 = 44. Added to the string's offset
       // in 32 bits, this length would wrap to offset - 1 and look in range.
       putWord(s, 28 + 16 + 8, 0xffffffff);  // the second translation's length
       return s;
     },
     "translation 1"},
    {"CutInTheStrings", [] { return good().substr(0, good().size() - 3); }, "translation 1"},
    {"NoNul",
     [] {
       std::string s = good();
       // The last byte is the terminator of the last translation; the recorded lengths stay right.
       s.back() = '!';
       return s;
     },
     "does not end in a NUL"},
    {"Latin1",
     [] {
       return moBytes({moHeader("ISO-8859-1"), {"x", "caf\xe9"}});
     },
     "charset iso-8859-1"},
    {"NotUtf8",
     [] {
       return moBytes({moHeader(), {"开战!", "Fi\xffght"}});
     },
     "translation 1 is not UTF-8"},
};

class BrokenCatalog : public testing::TestWithParam<Broken> {};

TEST_P(BrokenCatalog, IsRefusedSayingWhy) {
  std::string error;
  EXPECT_FALSE(MessageCatalog::parse(GetParam().bytes(), error));
  EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenCatalog, testing::ValuesIn(kBroken),
                         [](const testing::TestParamInfo<Broken>& i) { return i.param.name; });

}  // namespace
}  // namespace ink
