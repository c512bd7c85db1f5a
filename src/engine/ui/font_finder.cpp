#include "engine/ui/font_finder.h"

#include <fontconfig/fontconfig.h>

#include <strings.h>
#include <algorithm>
#include <memory>

namespace ink {
namespace {

struct ConfigDeleter {
  void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct ObjectSetDeleter {
  void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct CharSetDeleter {
  void operator()(FcCharSet* s) const { FcCharSetDestroy(s); }
};
using ConfigPtr = std::unique_ptr<FcConfig, ConfigDeleter>;
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// Characters a font must have to count as covering Chinese: the game's common words.
constexpr FcChar32 kCjkProbe[] = {0x91D1, 0x5E01, 0x4E0D, 0x8DB3, 0x7684, 0x4E00};

const char* str(const FcChar8* s) {
  return reinterpret_cast<const char*>(s);
}

std::optional<FontSource> sourceOf(FcPattern* font) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
  int index = 0;
  FcPatternGetInteger(font, FC_INDEX, 0, &index);
  FontSource s{str(file), index, ""};
  // fontconfig puts first the name in the process locale's language; the English one, when the
  // face has it, keeps the family (and the log line naming it) the same under every locale.
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
    FcChar8* lang = nullptr;
    const bool english = FcPatternGetString(font, FC_FAMILYLANG, i, &lang) == FcResultMatch &&
                         lang && strcasecmp(str(lang), "en") == 0;
    if (family && (s.family.empty() || english)) s.family = str(family);
    if (english) break;
  }
  return s;
}

// fontconfig always returns its best substitute, so a match only counts when one of the face's
// family names (it may list translations) is the one asked for.
bool hasFamily(FcPattern* font, const std::string& family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (name && strcasecmp(str(name), family.c_str()) == 0) return true;
  return false;
}

std::optional<FontSource> findFamily(FcConfig* config, const std::string& family) {
  PatternPtr pattern(FcPatternCreate());
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(config, pattern.get(), &result));
  if (!match || result != FcResultMatch || !hasFamily(match.get(), family)) return std::nullopt;
  return sourceOf(match.get());
}

std::optional<FontSource> findAnyCjk(FcConfig* config) {
  std::unique_ptr<FcCharSet, CharSetDeleter> chars(FcCharSetCreate());
  if (!chars) return std::nullopt;
  for (FcChar32 c : kCjkProbe)
    FcCharSetAddChar(chars.get(), c);
  PatternPtr pattern(FcPatternCreate());
  if (!pattern) return std::nullopt;
  FcPatternAddCharSet(pattern.get(), FC_CHARSET, chars.get());
  std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
      FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_FAMILYLANG, static_cast<char*>(nullptr)));
  std::unique_ptr<FcFontSet, FontSetDeleter> fonts(
      FcFontList(config, pattern.get(), objects.get()));
  if (!fonts) return std::nullopt;
  // The listing order is fontconfig's cache order; sort for the same pick on every run.
  std::vector<FontSource> found;
  for (int i = 0; i < fonts->nfont; ++i)
    if (auto s = sourceOf(fonts->fonts[i])) found.push_back(*s);
  if (found.empty()) return std::nullopt;
  return *std::min_element(found.begin(), found.end(),
                           [](const FontSource& a, const FontSource& b) {
                             return a.file != b.file ? a.file < b.file : a.index < b.index;
                           });
}

}  // namespace

std::optional<FontSource> findSystemFont(const FontDef& def) {
  if (def.families.empty() && !def.anyCjkFont) return std::nullopt;
  // A configuration of our own rather than fontconfig's global one, released when done.
  ConfigPtr config(FcInitLoadConfigAndFonts());
  if (!config) return std::nullopt;
  for (const std::string& family : def.families)
    if (auto s = findFamily(config.get(), family)) return s;
  if (def.anyCjkFont) return findAnyCjk(config.get());
  return std::nullopt;
}

std::string describeFontSearch(const FontDef& def) {
  std::vector<std::string> parts;
  if (!def.file.empty()) parts.push_back("the file " + def.file.string());
  for (const std::string& f : def.families)
    parts.push_back("\"" + f + "\"");
  if (def.anyCjkFont) parts.push_back("any font with CJK coverage");
  if (parts.empty()) return "no font at all";
  std::string out = parts[0];
  for (size_t i = 1; i < parts.size(); ++i)
    out += (i + 1 == parts.size() ? " or " : ", ") + parts[i];
  return out;
}

}  // namespace ink
