#pragma once

#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <optional>
#include <set>

#include "engine/base/log.h"
#include "engine/ui/font_finder.h"

namespace ink {

/// Keeps SDL_ttf initialised while it lives; SDL_ttf counts init and quit calls, so several
/// sessions may overlap.
class TtfSession {
 public:
  TtfSession();
  ~TtfSession();
  TtfSession(const TtfSession&) = delete;
  TtfSession& operator=(const TtfSession&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

struct TtfFontDeleter {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using TtfFontPtr = std::unique_ptr<TTF_Font, TtfFontDeleter>;

/// The user interface's font, opened at each pixel size asked for. The face is looked up once,
/// on first use; when there is none a single warning says what was looked for, and every
/// request then answers nullptr (text is not drawn, nothing fails).
class FontLibrary {
 public:
  static constexpr int kMaxSize = 512;

  FontLibrary(FontDef def, Log& log);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  /// The face at a pixel size (clamped to 1..kMaxSize), or nullptr.
  TTF_Font* font(int size);
  /// The face in use; none when no font was found.
  const std::optional<FontSource>& source();

 private:
  void locate();

  FontDef def_;
  Log* log_;
  bool located_ = false;
  std::optional<FontSource> source_;
  std::unique_ptr<TtfSession> ttf_;  // before fonts_: fonts close before SDL_ttf quits
  std::map<int, TtfFontPtr> fonts_;
  std::set<int> failedSizes_;
};

}  // namespace ink
