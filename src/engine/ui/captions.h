#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/ui/message_catalog.h"

namespace ink {

/// Reads an environment variable by name (std::getenv, or a table in tests).
using EnvLookup = std::function<const char*(const char*)>;

/// The languages the environment asks for, in gettext's order: the entries of LANGUAGE (a colon
/// list), then the first of LC_ALL, LC_MESSAGES and LANG that is set. Each is given as its
/// language part ("zh_CN.UTF-8@x" gives "zh_CN"); "C" and "POSIX" (the untranslated locale)
/// and empty entries are left out, so an unset or C environment gives none.
std::vector<std::string> environmentLanguages(const EnvLookup& env = std::getenv);

/// The language the user interface shows its captions in. A localized label's text is its
/// message id; the caption is the id's translation in the catalog of the language in use, or
/// the id itself. The catalogs are compiled gettext files, one per language:
/// folder/<language>/LC_MESSAGES/<domain>.mo.
class Captions {
 public:
  explicit Captions(Log& log) : log_(&log) {}

  /// Where the catalogs lie. Drops those read so far; the language in use is read again.
  void setFolder(std::filesystem::path folder, std::string domain);
  /// The catalog file of a language.
  std::filesystem::path catalogFile(const std::string& language) const;

  /// Shows the captions in this language from now on (empty: the ids). Its catalog is read the
  /// first time; one that is missing or does not read is named in one warning, once, and the
  /// ids show instead.
  void setLanguage(const std::string& language);
  const std::string& language() const { return language_; }

  /// The caption for id in the language in use; id itself when the catalog has none.
  const std::string& translate(const std::string& id) const;
  /// Rises with each change of what translate answers.
  uint64_t revision() const { return revision_; }

 private:
  const MessageCatalog& catalogOf(const std::string& language);

  Log* log_;
  std::filesystem::path folder_;
  std::string domain_;
  std::string language_;
  std::map<std::string, MessageCatalog> read_;  // by language; one that did not read is empty
  const MessageCatalog* current_ = nullptr;
  uint64_t revision_ = 0;
};

}  // namespace ink
