/*
 * Shortens user text for messages by cutting it at a byte limit and noting the full length, with
 * echo also quoting it.
 */
#include "app/quote.h"

#include <nlohmann/json.hpp>

namespace ink::app {
namespace {

// The first kEchoLimit bytes or fewer, never splitting a UTF-8 sequence.
std::string_view head(std::string_view text) {
  if (text.size() <= kEchoLimit) return text;
  size_t cut = kEchoLimit;
  // Steps back over continuation bytes: if a three-byte character fills bytes 78 to 80, cut goes
  // from 80 to 78.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;
  return text.substr(0, cut);
}

std::string lengthNote(std::string_view shown, std::string_view text) {
  return shown.size() < text.size() ? "... (" + std::to_string(text.size()) + " bytes)" : "";
}

}  // namespace

std::string clipped(std::string_view text) {
  const std::string_view shown = head(text);
  return std::string(shown) + lengthNote(shown, text);
}

std::string echo(std::string_view text) {
  const std::string_view shown = head(text);
  // Without replace, dump would throw on invalid UTF-8.
  return nlohmann::json(std::string(shown))
             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
         lengthNote(shown, text);
}

}  // namespace ink::app
