#pragma once

#include <string>
#include <string_view>

namespace ink::app {

/// Longest piece of user input echoed back in a message.
inline constexpr size_t kEchoLimit = 80;

/// The text as is when it has at most kEchoLimit bytes, else cut there (at a character
/// boundary) and followed by "... (N bytes)".
std::string clipped(std::string_view text);

/// The text in double quotes for a message, escaped as a JSON string and clipped like
/// clipped().
std::string echo(std::string_view text);

}  // namespace ink::app
