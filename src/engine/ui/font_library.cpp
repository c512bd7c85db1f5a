/*
 * Finds one font face on first use and hands it out opened at each pixel size asked for. font()
 * goes through source(), which runs locate() once; locate() starts SDL_ttf, tries the configured
 * file, then falls back to the system search. Opened fonts stay owned by the cache, so callers
 * borrow the pointers and must not close them.
 */
#include "engine/ui/font_library.h"

#include <algorithm>
#include <system_error>

namespace ink {

TtfSession::TtfSession() : ok_(TTF_Init() == 0) {}

TtfSession::~TtfSession() {
  if (ok_) TTF_Quit();
}

FontLibrary::FontLibrary(FontDef def, Log& log) : def_(std::move(def)), log_(&log) {}

FontLibrary::~FontLibrary() {
  fonts_.clear();
}

void FontLibrary::locate() {
  // Set before the attempts, so a failed search is not repeated: later calls just return the empty
  // source_.
  located_ = true;
  ttf_ = std::make_unique<TtfSession>();
  if (!ttf_->ok()) {
    log_->warning(std::string("ui: SDL_ttf failed to start (") + TTF_GetError() +
                  "); text will not be drawn");
    return;
  }
  if (!def_.file.empty()) {
    std::error_code ec;
    // The error_code overload answers false on a file system error instead of throwing.
    if (!std::filesystem::is_regular_file(def_.file, ec)) {
      log_->warning("ui: font file " + def_.file.string() +
                    " does not exist; looking for an installed font instead");
    } else if (TtfFontPtr probe{TTF_OpenFontIndex(def_.file.c_str(), 16, 0)}; !probe) {
      log_->warning("ui: font file " + def_.file.string() + " cannot be opened (" + TTF_GetError() +
                    "); looking for an installed font instead");
    } else {
      source_ = FontSource{def_.file, 0, ""};
      return;
    }
  }
  source_ = findSystemFont(def_);
  if (!source_) {
    log_->warning("ui: no font for text: looked for " + describeFontSearch(def_) +
                  " through fontconfig; text will not be drawn");
    return;
  }
  log_->info("ui: text font " + source_->file.string() + " (face " +
             std::to_string(source_->index) + (source_->family.empty() ? "" : ", ") +
             source_->family + ")");
}

const std::optional<FontSource>& FontLibrary::source() {
  if (!located_) locate();
  return source_;
}

TTF_Font* FontLibrary::font(int size) {
  if (!source()) return nullptr;
  // Clamped before the lookups, so sizes 0 and -5 share the entry for 1.
  size = std::clamp(size, 1, kMaxSize);
  if (auto it = fonts_.find(size); it != fonts_.end()) return it->second.get();
  if (failedSizes_.count(size)) return nullptr;
  TtfFontPtr f{TTF_OpenFontIndex(source_->file.c_str(), size, source_->index)};
  if (!f) {
    // Remembered so that the warning appears once per size, not at each request.
    failedSizes_.insert(size);
    log_->warning("ui: font " + source_->file.string() + " cannot be opened at size " +
                  std::to_string(size) + " (" + TTF_GetError() +
                  "); text of that size is not drawn");
    return nullptr;
  }
  return fonts_.emplace(size, std::move(f)).first->second.get();
}

}  // namespace ink
