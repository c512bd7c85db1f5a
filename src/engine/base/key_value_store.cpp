#include "engine/base/key_value_store.h"

#include <ctime>
#include <optional>

#include "engine/base/files.h"
#include "engine/base/json_record.h"

namespace ink {
namespace {

namespace fs = std::filesystem;

constexpr int kVersion = 1;
constexpr const char* kTypeNames[] = {"int", "float", "string"};  // in Value's order

std::string quoted(const fs::path& path) {
  return "\"" + path.string() + "\"";
}

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

template <class T>
std::string readAs(json::In j, std::variant<int, float, std::string>& out) {
  json::ParseResult<T> result = json::fromJson<T>(j);
  if (result.value) out = std::move(*result.value);
  return result.error;
}

// Reads the file's text into `values`, or says what is wrong with it.
template <class Values>
std::string parseValues(std::string_view text, Values& values) {
  std::string error;
  std::optional<json::Value> root = json::Value::parse(text, error);
  if (!root) return error;
  const json::In doc = *root;
  const std::optional<json::In> version = doc.isObject() ? doc.find("version") : std::nullopt;
  const std::optional<json::In> entries = doc.isObject() ? doc.find("values") : std::nullopt;
  if (!version || !entries) return "expected an object with \"version\" and \"values\"";
  if (!version->isNumber() || version->number() != kVersion)
    return "unsupported version " + version->dump();
  if (!entries->isObject())
    return "\"values\": expected an object, found " + json::describe(*entries);

  for (std::size_t i = 0; i < entries->size(); ++i) {
    const std::string key(entries->key(i));
    const json::In entry = entries->value(i);
    const std::string where = "value \"" + key + "\": ";
    if (!entry.isObject() || entry.size() != 1) {
      return where + "expected {\"int\": ...}, {\"float\": ...} or {\"string\": ...}, found " +
             json::describe(entry);
    }
    const std::string_view type = entry.key(0);
    const json::In value = entry.value(0);
    auto& slot = values[key];
    if (type == "int") {
      error = readAs<int>(value, slot);
    } else if (type == "float") {
      error = readAs<float>(value, slot);
    } else if (type == "string") {
      error = readAs<std::string>(value, slot);
    } else {
      error = "unknown type \"" + std::string(type) + "\"";
    }
    if (!error.empty()) return where + error;
  }
  return {};
}

}  // namespace

KeyValueStore::KeyValueStore(fs::path file, Log& log) : file_(std::move(file)), log_(log) {
  load();
}

std::string KeyValueStore::getString(std::string_view key, std::string def) const {
  return get(key, std::move(def));
}

void KeyValueStore::set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
  pending_ = true;
}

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
  std::error_code ec;
  if (!fs::exists(file_, ec) && !ec) return;  // a first run: nothing saved yet

  std::string problem;
  if (std::optional<std::string> text = readTextFile(file_, &problem)) {
    problem = parseValues(*text, values_);
  }
  if (problem.empty()) return;
  values_.clear();
  moveAside(problem);
}

void KeyValueStore::moveAside(const std::string& problem) {
  const std::string stamp = utcStamp();
  fs::path target = file_.string() + ".corrupt-" + stamp;
  std::error_code ec;
  for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n) {
    target = file_.string() + ".corrupt-" + stamp + "-" + std::to_string(n);
  }
  fs::rename(file_, target, ec);
  std::string message = "key-value store " + quoted(file_) + " is unusable (" + problem + "); ";
  if (ec) {
    message += "could not move it aside to " + quoted(target) + ": " + ec.message();
  } else {
    message += "moved it to " + quoted(target);
  }
  log_.warning(message + "; starting empty");
}

bool KeyValueStore::save() {
  if (!pending_) return true;

  // std::map iterates in key order, and JSON objects keep that order.
  json::Value root;
  json::Out out = root.out();
  out.setObject();
  json::Out entries = out.member("values");
  entries.setObject();
  for (const auto& [key, value] : values_) {
    json::Out entry = entries.member(key);
    entry.setObject();
    std::visit([&](const auto& v) { entry.member(kTypeNames[value.index()]).set(json::toJson(v)); },
               value);
    const auto* text = std::get_if<std::string>(&value);
    if (!json::isValidUtf8(key) || (text && !json::isValidUtf8(*text))) {
      log_.warning("key-value store " + quoted(file_) + ": key \"" + key +
                   "\" is not valid UTF-8 text; its bad bytes are saved as U+FFFD");
    }
  }
  out.member("version").setInt(kVersion);

  std::string error;
  if (!writeFileAtomically(file_, root.dump(2) + "\n", &error)) {
    log_.warning("cannot save key-value store " + quoted(file_) + ": " + error +
                 "; the values stay in memory");
    return false;
  }
  pending_ = false;
  return true;
}

}  // namespace ink
