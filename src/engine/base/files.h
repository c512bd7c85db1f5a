#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ink {

/// Where the game keeps its data: $XDG_DATA_HOME/<app> (when set and absolute), else
/// $HOME/.local/share/<app>, else ./<app>-data.
std::filesystem::path defaultDataDir(std::string_view appName);

/// The whole file, or nullopt with `error` naming the path and the system error.
std::optional<std::string> readTextFile(const std::filesystem::path& file,
                                        std::string* error = nullptr);

/// Replaces `file` so that, whenever the process dies, the file holds either its old or its new
/// content in full: writes a unique temporary file beside it, syncs it, renames it over `file`
/// and syncs the folder. Creates the folder when missing. On failure returns false and sets
/// `error`; `file` keeps its old content (or already has the new one when only the folder sync
/// failed).
bool writeFileAtomically(const std::filesystem::path& file, std::string_view content,
                         std::string* error = nullptr);

/// A folder that names from outside (saves, mods, settings) are resolved into without escaping.
class DataFolder {
 public:
  explicit DataFolder(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& root() const { return root_; }

  /// root/relative, or nullopt for an empty name, an absolute path, a ".." component or a name
  /// that is the root itself.
  std::optional<std::filesystem::path> resolve(std::string_view relative) const;

 private:
  std::filesystem::path root_;
};

}  // namespace ink
