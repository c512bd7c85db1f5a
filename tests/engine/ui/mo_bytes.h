#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ink::test {

/// The bytes of a .mo file as msgfmt lays one out (header, id table, translation table, then
/// the strings), in either byte order, for the catalog reader's tests.
inline std::string moBytes(const std::vector<std::pair<std::string, std::string>>& entries,
                           bool bigEndian = false) {
  std::string out;
  auto word = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i)
      out += static_cast<char>((v >> (bigEndian ? 8 * (3 - i) : 8 * i)) & 0xff);
  };
  const auto n = static_cast<uint32_t>(entries.size());
  const uint32_t ids = 28, translations = ids + 8 * n;
  uint32_t strings = translations + 8 * n;
  word(0x950412de);
  word(0);
  word(n);
  word(ids);
  word(translations);
  word(0);  // no hash table
  word(strings);
  std::string pool;
  std::vector<std::pair<uint32_t, uint32_t>> idAt, textAt;
  for (const auto& [id, text] : entries) {
    idAt.emplace_back(static_cast<uint32_t>(id.size()),
                      strings + static_cast<uint32_t>(pool.size()));
    pool += id + '\0';
  }
  for (const auto& [id, text] : entries) {
    textAt.emplace_back(static_cast<uint32_t>(text.size()),
                        strings + static_cast<uint32_t>(pool.size()));
    pool += text + '\0';
  }
  for (const auto& [len, at] : idAt) {
    word(len);
    word(at);
  }
  for (const auto& [len, at] : textAt) {
    word(len);
    word(at);
  }
  return out + pool;
}

/// A catalog's header entry naming a charset.
inline std::pair<std::string, std::string> moHeader(const std::string& charset = "UTF-8") {
  return {"", "Project-Id-Version: inkcart\nContent-Type: text/plain; charset=" + charset +
                  "\nContent-Transfer-Encoding: 8bit\n"};
}

}  // namespace ink::test
