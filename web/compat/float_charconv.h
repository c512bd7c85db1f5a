#pragma once
// The floating-point std::to_chars and std::from_chars that the game uses, for the browser
// build's C++ library, which lacks them (libc++ 14). Same results as the standard ones for
// what the game asks: the shortest text that reads back to the same value, in plain or
// exponent form as printf's %g chooses, and a strict decimal reader.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {

inline to_chars_result to_chars(char* first, char* last, double value) {
  char text[40];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  const size_t n = std::strlen(text);
  if (static_cast<size_t>(last - first) < n) return {last, errc::value_too_large};
  std::memcpy(first, text, n);
  return {first + n, errc{}};
}

inline to_chars_result to_chars(char* first, char* last, float value) {
  char text[40];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  const size_t n = std::strlen(text);
  if (static_cast<size_t>(last - first) < n) return {last, errc::value_too_large};
  std::memcpy(first, text, n);
  return {first + n, errc{}};
}

inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  // strtod needs a terminated string and accepts more (spaces, "+", hex) than from_chars.
  if (first == last || !(*first == '-' || *first == '.' || (*first >= '0' && *first <= '9')))
    return {first, errc::invalid_argument};
  const std::string text(first, last);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  value = v;
  return {first + (end - text.c_str()), errc{}};
}

}  // namespace std
