#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ink {

/// Where the UI looks for its font.
struct FontDef {
  /// Tried first when set (a game may ship its own font).
  std::filesystem::path file;
  /// Then these families, in order, through fontconfig.
  std::vector<std::string> families = {"WenQuanYi Micro Hei", "Noto Sans CJK SC"};
  /// Then any installed font that covers Chinese text.
  bool anyCjkFont = true;
};

/// A font face inside a file (.ttc collections hold several).
struct FontSource {
  std::filesystem::path file;
  int index = 0;
  std::string family;
};

/// The first installed face of one of def.families, else any font covering CJK (when allowed).
/// The explicit file is not considered here. None when nothing fits.
std::optional<FontSource> findSystemFont(const FontDef& def);

/// What def asks for, for messages: "\"A\", \"B\" or any font with CJK coverage".
std::string describeFontSearch(const FontDef& def);

}  // namespace ink
