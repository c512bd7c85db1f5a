#include <cctype>
#include <cstring>

#include "engine/net/web_requests.h"

namespace ink {

std::string fileUrl(const std::filesystem::path& absolute) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  // Bytes are read as unsigned so that those above 127 give valid isalnum() arguments and kHex
  // indexes.
  for (const unsigned char c : absolute.string()) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

}  // namespace ink
