#include "engine/ui/font_finder.h"

#include <system_error>

// The page has no installed fonts: the build embeds one (scripts/web preloads it at /fonts).
namespace ink {
namespace {

constexpr const char* kEmbeddedFont = "/fonts/wqy-microhei.ttc";
constexpr const char* kEmbeddedFamily = "WenQuanYi Micro Hei";

}  // namespace

std::optional<FontSource> findSystemFont(const FontDef&) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(kEmbeddedFont, ec)) return std::nullopt;
  return FontSource{kEmbeddedFont, 0, kEmbeddedFamily};
}

std::string describeFontSearch(const FontDef&) {
  return std::string("the page's embedded font ") + kEmbeddedFont;
}

}  // namespace ink
