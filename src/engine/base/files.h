#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ink {

/// Where the game keeps its data: $XDG_DATA_HOME/<app> (when set and absolute), else
/// $HOME/.local/share/<app>, else ./<app>-data.
std::filesystem::path defaultDataDir(std::string_view appName);

/// `"path"`, for messages.
std::string quoted(const std::filesystem::path& path);

/// The whole file, or nullopt with `error` naming the path and the system error.
std::optional<std::string> readTextFile(const std::filesystem::path& file,
                                        std::string* error = nullptr);

/// What readRegularFile found.
struct FileContent {
  enum class Status { Read, Missing, Unreadable, TooLarge };
  Status status = Status::Missing;
  std::string text;   ///< The whole file when Read.
  std::string error;  ///< Names the path and the cause when Unreadable or TooLarge.
};

/// Reads `file` whole when it is a regular file of at most `maxBytes`. A folder, FIFO, device or
/// socket is Unreadable without waiting on it or reading from it; so is a failed open or read.
/// Missing when neither the file nor its folder exists.
FileContent readRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes);

/// Whether `file` (or what a link there points to) is a regular file, found out without opening
/// it, so that a FIFO or a device never blocks the caller. false with `error` naming the path and
/// what is there instead, or the system error.
bool isRegularFile(const std::filesystem::path& file, std::string* error = nullptr);

/// Replaces `file` so that, whenever the process dies, the file holds either its old or its new
/// content in full: writes a unique temporary file beside it, syncs it, renames it over `file`
/// and syncs the folder. Creates the folder when missing. On failure returns false and sets
/// `error`; `file` keeps its old content (or already has the new one when only the folder sync
/// failed).
bool writeFileAtomically(const std::filesystem::path& file, std::string_view content,
                         std::string* error = nullptr);

/// Removes the temporary files that writeFileAtomically(file) left beside `file` when its process
/// died mid-write. Those of running processes, and every other name, stay. false with `error`
/// when one could not be removed.
bool removeStaleTemporaries(const std::filesystem::path& file, std::string* error = nullptr);
/// The same for every file of `folder`: a cache whose writes were cut short by a kill.
bool removeStaleTemporariesIn(const std::filesystem::path& folder, std::string* error = nullptr);

/// Whether a new file can be created in `folder`: creates one and removes it at once.
bool canCreateFilesIn(const std::filesystem::path& folder, std::string* error = nullptr);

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
