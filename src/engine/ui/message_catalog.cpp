/*
 * Checks the bytes of a .mo file and turns them into a map from message id to shown text. parse()
 * tests the size, magic number, revision and table bounds before it fetches strings, because Words
 * does no bounds checks of its own. stringAt() returns views into the input and the map copies
 * them, so the bytes may go once parse() returns. The first fault found abandons the whole
 * catalog.
 */
#include "engine/ui/message_catalog.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "engine/ui/utf8.h"

namespace ink {
namespace {

constexpr uint32_t kMagic = 0x950412de;
// What the magic number looks like when a big-endian file's first word is read as little-endian.
constexpr uint32_t kMagicSwapped = 0xde120495;
constexpr std::size_t kHeaderBytes = 28;  // magic, revision, count, two table offsets, hash

std::string at(uint64_t offset) {
  return "at byte " + std::to_string(offset);
}

// The file's 32-bit words in its own byte order.
class Words {
 public:
  Words(std::string_view bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}

  uint32_t operator()(uint64_t offset) const {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const auto b = static_cast<unsigned char>(bytes_[offset + static_cast<uint64_t>(i)]);
      // The bytes 00 00 00 1C give 28 when big-endian; in a little-endian file 28 is stored as 1C
      // 00 00 00.
      v |= static_cast<uint32_t>(b) << (bigEndian_ ? 8 * (3 - i) : 8 * i);
    }
    return v;
  }

 private:
  std::string_view bytes_;
  bool bigEndian_;
};

// String `index` of the table at `table`: within the file and followed by its NUL.
std::optional<std::string_view> stringAt(std::string_view bytes, const Words& word, uint64_t table,
                                         uint32_t index, const char* what, std::string& error) {
  // A table entry is two words, length then offset. The caller must already have checked that the
  // table lies within the file.
  const uint64_t entry = table + 8 * static_cast<uint64_t>(index);
  const uint64_t length = word(entry), offset = word(entry + 4);
  // Equality fails too, since the NUL needs a byte of its own: in a 100-byte file, offset 90 with
  // length 9 passes (NUL at 99) and length 10 does not. The 64-bit sum of two 32-bit words cannot
  // wrap.
  if (offset + length >= bytes.size()) {
    error = std::string(what) + " " + std::to_string(index) + " (" + at(offset) + ", " +
            std::to_string(length) + " bytes) runs past the end of the file";
    return std::nullopt;
  }
  if (bytes[offset + length] != '\0') {
    error = std::string(what) + " " + std::to_string(index) + " " + at(offset) +
            " does not end in a NUL";
    return std::nullopt;
  }
  return bytes.substr(offset, length);
}

// The first of the NUL-separated plural forms.
std::string_view firstForm(std::string_view s) {
  return s.substr(0, s.find('\0'));
}

// The charset the header's Content-Type names, lower case; empty when it names none.
std::string headerCharset(std::string_view header) {
  std::string lower(header);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const size_t type = lower.find("content-type:");
  if (type == std::string::npos) return "";
  const size_t line = lower.find('\n', type);
  const size_t cs = lower.find("charset=", type);
  // A charset= on a later line belongs to some other header field and does not count.
  if (cs == std::string::npos || (line != std::string::npos && cs > line)) return "";
  const size_t from = cs + 8;
  size_t to = from;
  while (to < lower.size() && !std::isspace(static_cast<unsigned char>(lower[to])) &&
         lower[to] != ';')
    ++to;
  return lower.substr(from, to - from);
}

}  // namespace

std::optional<MessageCatalog> MessageCatalog::parse(std::string_view bytes, std::string& error) {
  if (bytes.size() > kMaxBytes) {
    error = std::to_string(bytes.size()) + " bytes, more than a catalog of captions can be (" +
            std::to_string(kMaxBytes) + ")";
    return std::nullopt;
  }
  if (bytes.size() < kHeaderBytes) {
    error = "only " + std::to_string(bytes.size()) + " bytes, too short for a .mo header";
    return std::nullopt;
  }
  const uint32_t magic = Words(bytes, false)(0);
  if (magic != kMagic && magic != kMagicSwapped) {
    error = "not a .mo file (no gettext magic number at byte 0)";
    return std::nullopt;
  }
  const Words word(bytes, magic == kMagicSwapped);
  // The major revision is the high half of the word: 0x00010002 gives 1. Minor revisions are not
  // checked.
  if (const uint32_t major = word(4) >> 16; major > 1) {
    error = "unknown .mo major revision " + std::to_string(major);
    return std::nullopt;
  }
  // Widened to 64 bits so that 8 * count cannot wrap: a count of 0x20000000 would come to 0 in 32
  // bits and pass the table check.
  const uint64_t count = word(8), ids = word(12), translations = word(16);
  for (const auto& [table, name] :
       {std::pair{ids, "message id table"}, std::pair{translations, "translation table"}}) {
    if (table + 8 * count > bytes.size()) {
      error = std::string(name) + " (" + std::to_string(count) + " entries " + at(table) +
              ") runs past the end of the file";
      return std::nullopt;
    }
  }
  MessageCatalog catalog;
  for (uint32_t i = 0; i < count; ++i) {
    const auto id = stringAt(bytes, word, ids, i, "message id", error);
    if (!id) return std::nullopt;
    const auto text = stringAt(bytes, word, translations, i, "translation", error);
    if (!text) return std::nullopt;
    if (id->empty()) {
      // The header: only the charset matters, and only UTF-8 is shown as it should be.
      if (const std::string cs = headerCharset(*text);
          !cs.empty() && cs != "utf-8" && cs != "utf8") {
        error = "charset " + cs + ", not UTF-8";
        return std::nullopt;
      }
      continue;
    }
    for (const auto& [s, what] :
         {std::pair{*id, "message id "}, std::pair{*text, "translation "}}) {
      // Compares the full strings, so plural forms after the first NUL are checked even though
      // they are not shown.
      if (utf8::sanitize(s) != s) {
        error = what + std::to_string(i) + " is not UTF-8";
        return std::nullopt;
      }
    }
    const std::string_view shown = firstForm(*text);
    // The key keeps the whole id, embedded NULs included. If an id occurs twice, emplace keeps the
    // first one.
    if (!shown.empty()) catalog.entries_.emplace(*id, shown);
  }
  return catalog;
}

const std::string* MessageCatalog::find(std::string_view id) const {
  // The map's transparent comparator lets the view be looked up without building a string.
  const auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace ink
