/*
 * Keeps typed preferences in a sorted map and mirrors them to one versioned JSON file. The
 * constructor runs load(), which fills the map, moves an unusable file aside, or records a read
 * error that blocks saving. Setters and deletions touch only the map and raise pending_; save()
 * turns the map back into JSON when that flag is up, and lowers it only after a successful write.
 * entryOf() writes the form that readValue() reads, so the two must change together.
 */
#include "engine/base/key_value_store.h"

#include <ctime>
#include <optional>

#include "engine/base/files.h"
#include "engine/base/json_record.h"

namespace ink {
namespace {

namespace fs = std::filesystem;

constexpr int kVersion = 1;
// Indexed by variant::index(), so a new alternative needs its name at the same position here and a
// branch in readValue().
constexpr const char* kTypeNames[] = {"int", "float", "string"};  // in Value's order

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // gmtime_r fills the caller's struct, where gmtime would use a shared static one.
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

using StoredValue = std::variant<int, float, std::string>;

// Assigns to out only when the conversion yields a value. The returned error text is empty on
// success, which is what parseValues() tests.
template <class T>
std::string readAs(json::In j, StoredValue& out) {
  json::ParseResult<T> result = json::fromJson<T>(j);
  if (result.value) out = std::move(*result.value);
  return result.error;
}

// One stored value, {"int": 7} and the like, or what is wrong with it.
std::string readValue(json::In entry, StoredValue& out) {
  // The single member's name is the type, so an entry such as {"int": 7, "float": 7} would be
  // ambiguous and is refused.
  if (!entry.isObject() || entry.size() != 1) {
    return "expected {\"int\": ...}, {\"float\": ...} or {\"string\": ...}, found " +
           json::describe(entry);
  }
  const std::string_view type = entry.key(0);
  const json::In value = entry.value(0);
  if (type == "int") return readAs<int>(value, out);
  if (type == "float") return readAs<float>(value, out);
  if (type == "string") return readAs<std::string>(value, out);
  return "unknown type \"" + std::string(type) + "\"";
}

// The two fields lead to different outcomes in load(): a problem moves the file away and empties
// the store, while badValues keep the rest and copy the file.
struct Parsed {
  std::string problem;                 // the text as a whole is unusable
  std::vector<std::string> badValues;  // one per value left out: "key" (what is wrong)
};

// Reads the file's text into `values`, keeping every well-formed value.
template <class Values>
Parsed parseValues(std::string_view text, Values& values) {
  std::string error;
  std::optional<json::Value> root = json::Value::parse(text, error);
  if (!root) return {error, {}};
  // A view into root, so root has to stay alive until the loop below is done.
  const json::In doc = *root;
  // A root that is not an object leaves both optionals empty, so one message covers that case and
  // a missing member.
  const std::optional<json::In> version = doc.isObject() ? doc.find("version") : std::nullopt;
  const std::optional<json::In> entries = doc.isObject() ? doc.find("values") : std::nullopt;
  if (!version || !entries) return {"expected an object with \"version\" and \"values\"", {}};
  // The kind is tested first because number() throws on a string. The comparison is between
  // doubles, so 1.0 is accepted as version 1.
  if (!version->isNumber() || version->number() != kVersion)
    return {"unsupported version " + version->dump(), {}};
  if (!entries->isObject())
    return {"\"values\": expected an object, found " + json::describe(*entries), {}};

  Parsed parsed;
  for (std::size_t i = 0; i < entries->size(); ++i) {
    const std::string key(entries->key(i));
    StoredValue value;
    // error is assigned afresh for each entry, so one bad value does not affect the next.
    if (error = readValue(entries->value(i), value); error.empty()) {
      values[key] = std::move(value);
    } else {
      parsed.badValues.push_back("\"" + key + "\" (" + error + ")");
    }
  }
  return parsed;
}

}  // namespace

KeyValueStore::KeyValueStore(fs::path file, Log& log) : file_(std::move(file)), log_(log) {
  load();
}

std::string KeyValueStore::getString(std::string_view key, std::string def) const {
  return get(key, std::move(def));
}

// The map's transparent comparator lets find() take the view as it is; a key string is built only
// for a new key. Replacing a value may change its type: after setFloat on an int key, getInt gives
// its default. Storing an equal value still raises pending_.
void KeyValueStore::set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
  pending_ = true;
}

// The view refers to a string literal, so it stays valid after the key is deleted.
std::string_view KeyValueStore::typeOf(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string_view() : kTypeNames[it->second.index()];
}

std::string KeyValueStore::storedForm(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : entryOf(it->second).dump();
}

// index() picks the member name and visit the matching alternative, so an int 5 becomes {"int":5}.
json::Value KeyValueStore::entryOf(const Value& value) {
  json::Value entry;
  json::Out out = entry.out();
  out.setObject();
  std::visit([&](const auto& v) { out.member(kTypeNames[value.index()]).set(json::toJson(v)); },
             value);
  return entry;
}

// An absent key leaves pending_ alone, so deleting it causes no write.
void KeyValueStore::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  pending_ = true;
}

void KeyValueStore::deleteAll() {
  if (values_.empty()) return;
  values_.clear();
  pending_ = true;
}

void KeyValueStore::load() {
  // A failed cleanup is only logged; loading goes on.
  if (std::string error; !removeStaleTemporaries(file_, &error)) {
    log_.warning("key-value store " + quoted(file_) + ": " + error);
  }

  FileContent content = readRegularFile(file_, kMaxFileBytes);
  switch (content.status) {
    // pending_ stays false here, so a store that is never changed creates no file.
    case FileContent::Status::Missing:
      return;  // a first run: nothing saved yet
    case FileContent::Status::Unreadable:
      // Not corrupt: it may hold good progress that a later run can read.
      readError_ = std::move(content.error);
      log_.warning("key-value store: " + readError_ +
                   "; left it as it is and will not save over it");
      return;
    case FileContent::Status::TooLarge:
      // The shift turns bytes into MiB: 64 << 20 bytes print as 64.
      moveAside("larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
      return;
    case FileContent::Status::Read:
      break;
  }
  Parsed parsed = parseValues(content.text, values_);
  if (!parsed.problem.empty()) {
    values_.clear();
    // pending_ stays false, so save() writes no new file until a value is set.
    moveAside(parsed.problem);
  } else if (!parsed.badValues.empty()) {
    setAside(content.text, parsed.badValues);
  }
}

// symlink_status does not follow links, so a dangling link also counts as a taken name. When the
// status cannot be read, exists() gives false and the loop ends with that name.
fs::path KeyValueStore::freeCorruptName() const {
  const std::string stamp = utcStamp();
  fs::path target = file_.string() + ".corrupt-" + stamp;
  std::error_code ec;
  for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n) {
    target = file_.string() + ".corrupt-" + stamp + "-" + std::to_string(n);
  }
  return target;
}

void KeyValueStore::moveAside(const std::string& problem) {
  const fs::path target = freeCorruptName();
  std::error_code ec;
  // A failed rename changes only the message; the store starts empty either way.
  fs::rename(file_, target, ec);
  std::string message = "key-value store " + quoted(file_) + " is unusable (" + problem + "); ";
  if (ec) {
    message += "could not move it aside to " + quoted(target) + ": " + ec.message();
  } else {
    message += "moved it to " + quoted(target);
  }
  log_.warning(message + "; starting empty");
}

// Copies where moveAside() renames, so the original stays in place until the next save replaces
// it. values_ already holds just the good values, so its size is the number kept.
void KeyValueStore::setAside(const std::string& text, const std::vector<std::string>& badValues) {
  std::string message = "key-value store " + quoted(file_) + ": dropped malformed values ";
  for (std::size_t i = 0; i < badValues.size(); ++i)
    message += (i ? ", " : "") + badValues[i];
  message += "; kept the other " + std::to_string(values_.size()) + "; ";
  const fs::path target = freeCorruptName();
  if (std::string error; writeFileAtomically(target, text, &error)) {
    message += "copied the whole file to " + quoted(target);
  } else {
    message += "could not copy it aside: " + error;
  }
  log_.warning(message);
  pending_ = true;  // the next save writes the file without them
}

bool KeyValueStore::save() {
  if (!pending_) return true;
  // Tested after pending_, so a store with no changes returns true without this warning.
  if (!readError_.empty()) {
    log_.warning("not saving key-value store " + quoted(file_) + ": it could not be read (" +
                 readError_ + ") and would be overwritten; the values stay in memory");
    return false;
  }

  // std::map iterates in key order, and JSON objects keep that order.
  json::Value root;
  json::Out out = root.out();
  out.setObject();
  // entries points into root's member storage, which adding "version" may move. It must therefore
  // be filled completely before that member is added, which also gives the file its sorted order.
  json::Out entries = out.member("values");
  entries.setObject();
  for (const auto& [key, value] : values_) {
    entries.member(key).set(entryOf(value));
    // Null for an int or a float, in which case only the key is checked.
    const auto* text = std::get_if<std::string>(&value);
    if (!json::isValidUtf8(key) || (text && !json::isValidUtf8(*text))) {
      log_.warning("key-value store " + quoted(file_) + ": key \"" + key +
                   "\" is not valid UTF-8 text; its bad bytes are saved as U+FFFD");
    }
  }
  out.member("version").setInt(kVersion);

  const std::string text = root.dump(2) + "\n";
  std::string error;
  const bool fits = text.size() <= kMaxFileBytes;  // a larger file is refused at the next start
  if (!fits) {
    error = std::to_string(text.size()) + " bytes, more than the " +
            std::to_string(kMaxFileBytes >> 20) + " MiB a store may hold";
  }
  // The short circuit keeps an oversized text from replacing the existing file. On either failure
  // pending_ stays true, so the next save() tries again.
  if (!fits || !writeFileAtomically(file_, text, &error)) {
    log_.warning("cannot save key-value store " + quoted(file_) + ": " + error +
                 "; the values stay in memory");
    return false;
  }
  pending_ = false;
  return true;
}

}  // namespace ink
