#include "engine/base/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace ink {
namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path& path) {
  return "\"" + path.string() + "\"";
}

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

bool systemError(std::string* error, std::string_view action, const fs::path& path,
                 int code = errno) {
  setError(error, std::string(action) + " " + quoted(path) + ": " + std::strerror(code));
  return false;
}

// Owns a file descriptor.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int get() const { return fd_; }
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

bool writeAll(int fd, std::string_view content) {
  while (!content.empty()) {
    ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

fs::path defaultDataDir(std::string_view appName) {
  // The XDG base directory rules ignore a relative XDG_DATA_HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
    return fs::path(xdg) / appName;
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return fs::path(home) / ".local" / "share" / appName;
  }
  return fs::path(".") / (std::string(appName) + "-data");
}

std::optional<std::string> readTextFile(const fs::path& file, std::string* error) {
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    systemError(error, "cannot open", file);
    return std::nullopt;
  }
  std::string text;
  char buffer[64 * 1024];
  for (;;) {
    ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      systemError(error, "cannot read", file);
      return std::nullopt;
    }
    if (got == 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

bool writeFileAtomically(const fs::path& file, std::string_view content, std::string* error) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::error_code ec;
  if (fs::create_directories(folder, ec); ec) {
    setError(error, "cannot create folder " + quoted(folder) + ": " + ec.message());
    return false;
  }

  // A name no other writer uses, even another process saving the same file right now.
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  fs::path temp;
  int tempFd = -1;
  for (int attempt = 0; tempFd < 0; ++attempt) {
    temp = folder / ("." + file.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                     std::to_string(stamp) + "-" + std::to_string(attempt));
    tempFd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (tempFd < 0 && (errno != EEXIST || attempt == 100)) {
      return systemError(error, "cannot create", temp);
    }
  }

  Fd fd(tempFd);
  auto fail = [&](std::string_view action, const fs::path& path) {
    const int code = errno;
    ::unlink(temp.c_str());
    return systemError(error, action, path, code);
  };
  if (!writeAll(fd.get(), content)) return fail("cannot write", temp);
  if (::fsync(fd.get()) != 0) return fail("cannot sync", temp);
  if (!fd.close()) return fail("cannot close", temp);
  if (::rename(temp.c_str(), file.c_str()) != 0) return fail("cannot replace", file);

  // Makes the rename itself durable. Some file systems cannot sync a folder (EINVAL).
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0 || (::fsync(dir.get()) != 0 && errno != EINVAL)) {
    return systemError(error, "cannot sync folder", folder);
  }
  return true;
}

std::optional<fs::path> DataFolder::resolve(std::string_view relative) const {
  if (relative.empty() || relative.find('\0') != std::string_view::npos) return std::nullopt;
  const fs::path path(relative);
  if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return std::nullopt;
  for (const fs::path& part : path) {
    if (part == "..") return std::nullopt;
  }
  const fs::path normal = path.lexically_normal();
  if (normal.empty() || normal == ".") return std::nullopt;
  return root_ / normal;
}

}  // namespace ink
