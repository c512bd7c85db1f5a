#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/base/json_value.h"
#include "engine/base/log.h"

namespace ink {

/// Typed player preferences in one JSON file. Each key holds an int, a float or a string; reading
/// it as another type gives the caller's default.
///
/// The file is loaded at construction. Nothing is written until save(): the destructor does not
/// save, the engine calls save() at quit (and whenever it wants the values on disk).
///
/// File format, pretty-printed with keys sorted so that diffs and hand edits stay easy:
///
///   {
///     "values": {
///       "coins": { "int": 120 },
///       "name": { "string": "Zoë" },
///       "volume": { "float": 0.8 },
///       "wobble": { "float": "NaN" }
///     },
///     "version": 1
///   }
///
/// Each value is an object whose one member names its type, so 7 reads back as an int and 7.0 as
/// a float. Floats are written with the fewest digits that read back to the same float; NaN and
/// the infinities as "NaN", "Infinity" and "-Infinity". Strings are UTF-8, written unescaped.
///
/// Opening removes the temporary files of saves that a kill interrupted. A file that was read
/// but does not have this shape (or is larger than kMaxFileBytes) is renamed to
/// "<file>.corrupt-<UTC YYYYMMDDTHHMMSSZ>" (plus "-2", "-3"... when taken) with a warning, and the
/// store starts empty. When only some values are malformed, those are dropped, the others kept,
/// and the whole text is copied to such a file. A file that exists but cannot be read (a folder,
/// FIFO or device in its place, a failed read) is left as it is: see readError(). Not
/// thread-safe.
class KeyValueStore {
 public:
  /// Larger files are refused without being read whole, and saves that would write one fail.
  static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{64} << 20;

  KeyValueStore(std::filesystem::path file, Log& log);
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  int getInt(std::string_view key, int def) const { return get(key, def); }
  float getFloat(std::string_view key, float def) const { return get(key, def); }
  std::string getString(std::string_view key, std::string def) const;

  void setInt(std::string_view key, int value) { set(key, value); }
  void setFloat(std::string_view key, float value) { set(key, value); }
  void setString(std::string_view key, std::string value) { set(key, std::move(value)); }

  bool hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
  /// The type a key holds, "int", "float" or "string"; empty when absent.
  std::string_view typeOf(std::string_view key) const;
  /// The value as the file holds it, compact ({"int":5}); empty when absent.
  std::string storedForm(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();

  /// Writes the values when anything changed since the last save. On failure logs a warning,
  /// keeps the values and returns false.
  bool save();
  bool hasPendingChanges() const { return pending_; }
  const std::filesystem::path& file() const { return file_; }

  /// Why the file could not be read at opening, naming it; empty when it was read or absent.
  /// While set, save() never writes: the file may hold values this store never saw.
  const std::string& readError() const { return readError_; }

 private:
  using Value = std::variant<int, float, std::string>;

  template <class T>
  T get(std::string_view key, T def) const {
    auto it = values_.find(key);
    const T* value = it == values_.end() ? nullptr : std::get_if<T>(&it->second);
    return value ? *value : std::move(def);
  }
  void set(std::string_view key, Value value);
  static json::Value entryOf(const Value& value);
  void load();
  std::filesystem::path freeCorruptName() const;
  void moveAside(const std::string& problem);
  void setAside(const std::string& text, const std::vector<std::string>& badValues);

  std::filesystem::path file_;
  Log& log_;
  std::map<std::string, Value, std::less<>> values_;
  std::string readError_;
  bool pending_ = false;
};

}  // namespace ink
