#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ink {

class ComponentRegistry;
class GameObject;
class LayerTable;

/// A resource that is missing or broken; says which and why.
class ResourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Resources loaded by path from the content folder: texts ("names" -> names.txt) and object
/// templates ("Prefabs/Enemies/EnemyCart_17" -> Prefabs/Enemies/EnemyCart_17.json). Templates
/// are read once and kept for the life of the engine.
class Resources {
 public:
  Resources(std::filesystem::path contentDir, const ComponentRegistry& types,
            const LayerTable& layers);
  ~Resources();

  const std::filesystem::path& contentDir() const { return contentDir_; }
  void setContentDir(std::filesystem::path dir) { contentDir_ = std::move(dir); }

  /// The text of a resource, or nullopt with error naming the path and the cause.
  std::optional<std::string> text(std::string_view path, std::string* error = nullptr);
  /// Root of a template, or nullptr with error naming the file, object and field at fault.
  const GameObject* templateObject(std::string_view path, std::string* error = nullptr);
  /// As above, throwing ResourceError.
  std::string requireText(std::string_view path);
  const GameObject& requireTemplate(std::string_view path);
  /// Keeps an object tree built in code as a template under a path.
  const GameObject& addTemplate(std::string path, std::unique_ptr<GameObject> root);

  /// File that backs a resource path with the given extension, or nullopt when the path is not
  /// a plain relative path inside the content folder.
  std::optional<std::filesystem::path> fileFor(std::string_view path, std::string_view ext) const;

 private:
  std::filesystem::path contentDir_;
  const ComponentRegistry& types_;
  const LayerTable& layers_;
  std::map<std::string, std::unique_ptr<GameObject>, std::less<>> templates_;
  std::vector<std::string> loading_;  // templates being read, to catch cycles
};

}  // namespace ink
