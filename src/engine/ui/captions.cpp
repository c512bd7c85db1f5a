/*
 * Reads the wanted languages from environment variables and translates message ids through one
 * catalog per language. Both setLanguage and setFolder point current_ at an entry of read_, which
 * catalogOf fills on first request, and translate looks ids up there. Both also raise revision_,
 * except when setLanguage is given the language already in use.
 */
#include "engine/ui/captions.h"

#include <string_view>

#include "engine/base/files.h"

namespace ink {
namespace {

// "zh_CN.UTF-8@variant" -> "zh_CN"; empty for the untranslated locales.
std::string languagePart(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale == "C" || locale == "POSIX") return "";
  return std::string(locale);
}

}  // namespace

std::vector<std::string> environmentLanguages(const EnvLookup& env) {
  std::vector<std::string> out;
  auto add = [&out](std::string_view entry) {
    if (std::string lang = languagePart(entry); !lang.empty()) out.push_back(std::move(lang));
  };
  if (const char* list = env("LANGUAGE"); list && *list) {
    std::string_view rest = list;
    while (!rest.empty()) {
      const size_t colon = rest.find(':');
      add(rest.substr(0, colon));
      // Without a colon, npos + 1 would wrap to 0 and repeat the same entry forever, so rest is
      // emptied instead.
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = env(name); value && *value) {
      add(value);
      // The first set variable decides even when it adds nothing: LC_ALL=C hides LANG=de_DE.
      break;
    }
  }
  return out;
}

void Captions::setFolder(std::filesystem::path folder, std::string domain) {
  folder_ = std::move(folder);
  domain_ = std::move(domain);
  // This destroys the catalog current_ points at, so current_ must be set again before translate
  // runs.
  read_.clear();
  current_ = language_.empty() ? nullptr : &catalogOf(language_);
  ++revision_;
}

std::filesystem::path Captions::catalogFile(const std::string& language) const {
  return folder_ / language / "LC_MESSAGES" / (domain_ + ".mo");
}

void Captions::setLanguage(const std::string& language) {
  if (language == language_) return;
  language_ = language;
  current_ = language.empty() ? nullptr : &catalogOf(language);
  ++revision_;
}

const MessageCatalog& Captions::catalogOf(const std::string& language) {
  if (auto it = read_.find(language); it != read_.end()) return it->second;
  const std::filesystem::path file = catalogFile(language);
  std::string problem;
  std::optional<MessageCatalog> catalog;
  const FileContent content = readRegularFile(file, MessageCatalog::kMaxBytes);
  switch (content.status) {
    case FileContent::Status::Read:
      catalog = MessageCatalog::parse(content.text, problem);
      break;
    case FileContent::Status::Missing:
      problem = "missing";
      break;
    case FileContent::Status::Unreadable:
    case FileContent::Status::TooLarge:
      problem = content.error;
      break;
  }
  if (!catalog) {
    log_->warning("captions: catalog " + quoted(file) + " for language \"" + language +
                  "\" does not read (" + problem + "); the captions show untranslated");
    // The empty catalog is kept like a read one, so the file is not tried again until setFolder
    // clears the map.
    catalog.emplace();
  }
  // Map nodes stay put, so the reference held in current_ survives later insertions.
  return read_.emplace(language, std::move(*catalog)).first->second;
}

// The result may be the argument itself, so it must not outlive id.
const std::string& Captions::translate(const std::string& id) const {
  const std::string* caption = current_ ? current_->find(id) : nullptr;
  return caption ? *caption : id;
}

}  // namespace ink
