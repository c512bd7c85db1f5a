#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ink::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

/// Decodes the code point at text[pos] and moves pos past it. Malformed or truncated sequences
/// yield U+FFFD and skip one byte, so any byte string decodes without failing.
char32_t next(std::string_view text, size_t& pos);
void append(std::string& out, char32_t cp);
/// The text with every malformed sequence replaced by U+FFFD.
std::string sanitize(std::string_view text);
/// Number of code points.
size_t length(std::string_view text);
/// Byte offset where the last code point starts (0 for empty text).
size_t lastCodePointStart(std::string_view text);
/// Ideographs, kana, hangul and full-width forms: scripts that break lines between any two
/// characters.
bool breaksAnywhere(char32_t cp);

}  // namespace ink::utf8
