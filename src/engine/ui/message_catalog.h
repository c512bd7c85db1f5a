#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ink {

/// The translations of a compiled GNU gettext catalog (a .mo file), by message id. Read by the
/// engine itself rather than through libintl, whose language follows the process locale: a
/// catalog then reads the same under any locale, and switching language is a lookup.
///
/// Plural forms and message contexts are kept under their raw ids (the first form is the
/// translation); entries with an empty translation are left out, so their ids show.
class MessageCatalog {
 public:
  /// Catalogs larger than this are refused unread: captions fit in a few kilobytes.
  static constexpr std::size_t kMaxBytes = 4 << 20;

  /// The catalog in the bytes of a .mo file of either byte order; nullopt with error saying
  /// what is wrong and where (byte offsets) for anything else: a bad magic number, an unknown
  /// major revision, a table or string outside the file, a string without its NUL, a charset
  /// other than UTF-8, or text that is not UTF-8.
  static std::optional<MessageCatalog> parse(std::string_view bytes, std::string& error);

  /// The translation of id, or nullptr when the catalog has none.
  const std::string* find(std::string_view id) const;
  /// Translated messages held.
  std::size_t size() const { return entries_.size(); }

 private:
  std::map<std::string, std::string, std::less<>> entries_;
};

}  // namespace ink
