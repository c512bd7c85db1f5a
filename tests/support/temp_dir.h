#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ink::test {

/// A fresh folder under the system temp folder, removed with everything in it on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  /// Writes `content` to path()/relative, creating folders, and returns the full path.
  std::filesystem::path write(const std::filesystem::path& relative,
                              std::string_view content) const;
  /// The bytes of path()/relative, or of an absolute path; throws when it cannot be read.
  std::string read(const std::filesystem::path& relative) const;

 private:
  std::filesystem::path path_;
};

}  // namespace ink::test
