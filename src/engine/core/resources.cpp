/*
 * Serves text files and object templates from the content folder. Text is read afresh on each
 * call, while a built template is kept under its path and handed out again. Building a template
 * can re-enter the lookup for the templates it refers to, so the cache and the list of loads in
 * progress are shared by the nested calls. The require forms throw where the plain ones return
 * empty and fill in an error.
 */
#include "engine/core/resources.h"

#include <algorithm>

#include "engine/base/files.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/template_loader.h"

namespace ink {
namespace {

// Larger than any text or template the game reads; a bigger file is refused unread.
constexpr std::uintmax_t kMaxResourceBytes = 64u << 20;

}  // namespace

Resources::Resources(std::filesystem::path contentDir, const ComponentRegistry& types,
                     const LayerTable& layers)
    : contentDir_(std::move(contentDir)), types_(types), layers_(layers) {}

Resources::~Resources() = default;

std::optional<std::filesystem::path> Resources::fileFor(std::string_view path,
                                                        std::string_view ext) const {
  DataFolder folder(contentDir_);
  auto file = folder.resolve(std::string(path) + std::string(ext));
  return file;
}

std::optional<std::string> Resources::text(std::string_view path, std::string* error) {
  // The .txt name wins over the exact one: "data.csv" tries data.csv.txt first, then data.csv.
  for (std::string_view ext : {".txt", ""}) {
    auto file = fileFor(path, ext);
    if (!file) {
      if (error) *error = "resource \"" + std::string(path) + "\": not a valid resource path";
      return std::nullopt;
    }
    // A FIFO or device in the content folder is refused without waiting on it.
    FileContent content = readRegularFile(*file, kMaxResourceBytes);
    if (content.status == FileContent::Status::Missing) continue;
    std::error_code ec;
    if (std::filesystem::is_directory(*file, ec)) continue;  // "names" the folder beside names.txt
    if (content.status == FileContent::Status::Read) return std::move(content.text);
    // A file that exists but cannot be read ends the search with its own error; only a missing
    // file or a folder moves on to the next extension.
    if (error) *error = "resource \"" + std::string(path) + "\": " + content.error;
    return std::nullopt;
  }
  if (error)
    *error = "resource \"" + std::string(path) + "\": no file " +
             (contentDir_ / (std::string(path) + ".txt")).string();
  return std::nullopt;
}

const GameObject* Resources::templateObject(std::string_view path, std::string* error) {
  // A hit needs no file, which is how trees given to addTemplate are found. Failed loads are not
  // stored, so the next call tries them again.
  if (auto it = templates_.find(path); it != templates_.end()) return it->second.get();
  auto setError = [&](const std::string& e) {
    if (error) *error = e;
    return nullptr;
  };
  const std::string key(path);
  auto file = fileFor(path, ".json");
  if (!file) return setError("template \"" + key + "\": not a valid resource path");
  // Holds the paths now being built, outermost first. If A refers to B and B to A, the list is {A,
  // B} when A is asked for again, and the load fails instead of recursing without end.
  if (std::find(loading_.begin(), loading_.end(), key) != loading_.end())
    return setError("template \"" + key + "\": refers to itself");
  FileContent content = readRegularFile(*file, kMaxResourceBytes);
  if (content.status == FileContent::Status::Missing)
    return setError("template \"" + key + "\": cannot open " + quoted(*file) +
                    ": No such file or directory");
  if (content.status != FileContent::Status::Read)
    return setError("template \"" + key + "\": " + content.error);
  std::string e;
  std::optional<json::Value> data = json::Value::parse(content.text, e);
  if (!data) return setError(file->string() + ": " + e);

  loading_.push_back(key);
  // The callback returns the cached tree itself, not a copy, so a change made through this pointer
  // would show for every user of that template.
  TemplateLoadEnv env{types_, layers_, [this](std::string_view p, std::string& err) -> GameObject* {
                        return const_cast<GameObject*>(templateObject(p, &err));
                      }};
  std::string buildError;
  auto root = buildObjectTree(*data, env, buildError);
  // Popped before the result is tested, so a failed build does not leave its path behind to be
  // mistaken for a cycle later.
  loading_.pop_back();
  if (!root) return setError(file->string() + ": " + buildError);
  // Taken before the move; the object stays at the same address when its owner moves into the
  // table.
  const GameObject* result = root.get();
  templates_.emplace(key, std::move(root));
  return result;
}

std::string Resources::requireText(std::string_view path) {
  std::string e;
  auto t = text(path, &e);
  if (!t) throw ResourceError(e);
  return *t;
}

const GameObject& Resources::requireTemplate(std::string_view path) {
  std::string e;
  const GameObject* t = templateObject(path, &e);
  if (!t) throw ResourceError(e);
  return *t;
}

// The root must not be null. A tree already stored under this path is replaced, and pointers
// handed out for it earlier must no longer be used.
const GameObject& Resources::addTemplate(std::string path, std::unique_ptr<GameObject> root) {
  const GameObject& r = *root;
  templates_[std::move(path)] = std::move(root);
  return r;
}

}  // namespace ink
