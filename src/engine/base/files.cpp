/*
 * Reads files whole and replaces them so that the target's name leads to the old content or the
 * new, not to a half-written mix. writeFileAtomically fills a uniquely named temporary in the
 * target's folder, syncs it, renames it over the target and syncs the folder. A process that dies
 * midway can leave its temporary behind; the removeStale functions recognise such files by the
 * process id in their name. DataFolder::resolve turns relative names into paths under its root.
 * Failures come back as return values, with a text where the caller gave room for one.
 */
#include "engine/base/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/base/persist.h"

namespace ink {
namespace {

namespace fs = std::filesystem;

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Returns false so that callers can return its result directly. The default argument reads errno
// at the call, before building the message can change it.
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
  // Lets the caller see a close error. Setting fd_ to -1 first keeps the destructor from closing
  // the same number again, which may by then belong to another file.
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

bool writeAll(int fd, std::string_view content) {
  while (!content.empty()) {
    ssize_t written = ::write(fd, content.data(), content.size());
    // EINTR means a signal came before anything was written, so the same bytes are tried again. A
    // short write is no error either: the rest goes out in the next round.
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Appends what fd holds to `text`, stopping once it has more than `limit` bytes. 0 or errno.
int readAll(int fd, std::uintmax_t limit, std::string& text) {
  char buffer[64 * 1024];
  // Running past the limit is how the caller learns of it: with a limit of 10, a 15-byte file puts
  // all 15 bytes in text. The overshoot is at most one buffer.
  while (text.size() <= limit) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return 0;
}

const char* describeNonRegular(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

fs::path folderOf(const fs::path& file) {
  // A bare file name has an empty parent path, which cannot be opened as a folder.
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// Temporary files of `file` are named <prefix><pid>-<stamp>-<attempt>.
std::string tempPrefix(const fs::path& file) {
  return "." + file.filename().string() + ".tmp-";
}

// Creates a file named <prefix><pid>-<stamp>-<attempt> in `folder` that no other writer uses, even
// another process doing the same right now. Its descriptor, or -1 with `error` set.
int createUniqueFile(const fs::path& folder, const std::string& prefix, fs::path& created,
                     std::string* error) {
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0;; ++attempt) {
    created = folder / (prefix + std::to_string(::getpid()) + "-" + std::to_string(stamp) + "-" +
                        std::to_string(attempt));
    // O_EXCL makes the check for an existing name and the creation one step. A taken name leads to
    // the next attempt number, and after 101 taken names it gives up.
    const int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST || attempt == 100) {
      systemError(error, "cannot create", created);
      return -1;
    }
  }
}

// The process id in a name createUniqueFile gave with `prefix`, or 0 for any other name.
pid_t uniqueFileOwner(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return 0;
  name.remove_prefix(prefix.size());
  pid_t pid = 0;
  // Expects three runs of digits joined by hyphens and nothing after them. With the prefix
  // ".a.tmp-", the name ".a.tmp-412-9000-0" gives 412, while ".a.tmp-412-9000" gives 0.
  for (int field = 0; field < 3; ++field) {
    // When the rest is all digits the search finds nothing and returns npos, which min turns into
    // the remaining length.
    const std::size_t digits = std::min(name.find_first_not_of("0123456789"), name.size());
    if (digits == 0) return 0;
    if (field == 0 && std::from_chars(name.data(), name.data() + digits, pid).ec != std::errc{})
      return 0;
    name.remove_prefix(digits);
    if (field < 2) {
      if (!name.starts_with('-')) return 0;
      name.remove_prefix(1);
    }
  }
  return name.empty() ? pid : 0;
}

bool processRuns(pid_t pid) {
  // Signal 0 sends nothing and only checks that the process exists. EPERM means it does, but may
  // not be signalled by us.
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

std::string quoted(const fs::path& path) {
  return "\"" + path.string() + "\"";
}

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
  // Opening a FIFO waits here for a writer, so a caller that may meet one asks isRegularFile
  // first.
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    systemError(error, "cannot open", file);
    return std::nullopt;
  }
  std::string text;
  // The largest possible limit stands for no limit.
  if (const int code = readAll(fd.get(), std::numeric_limits<std::uintmax_t>::max(), text)) {
    systemError(error, "cannot read", file, code);
    return std::nullopt;
  }
  return text;
}

FileContent readRegularFile(const fs::path& file, std::uintmax_t maxBytes) {
  using Status = FileContent::Status;
  auto systemFailure = [&](std::string_view action, int code) {
    FileContent failed{Status::Unreadable, {}, {}};
    systemError(&failed.error, action, file, code);
    return failed;
  };
  auto tooLarge = [&] {
    return FileContent{Status::TooLarge,
                       {},
                       quoted(file) + " is larger than " + std::to_string(maxBytes) + " bytes"};
  };

  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    // ENOTDIR, where a part of the path is not a folder, counts as missing too. Missing carries no
    // error text.
    if (errno == ENOENT || errno == ENOTDIR) return {Status::Missing, {}, {}};
    return systemFailure("cannot open", errno);
  }
  struct stat info {};
  // Inspects the open descriptor rather than the path, so the file checked is the file read even
  // if the path is replaced in between.
  if (::fstat(fd.get(), &info) != 0) return systemFailure("cannot inspect", errno);
  if (!S_ISREG(info.st_mode)) {
    return {Status::Unreadable,
            {},
            quoted(file) + " is " + describeNonRegular(info.st_mode) + ", not a regular file"};
  }
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return tooLarge();
  FileContent read{Status::Read, {}, {}};
  read.text.reserve(static_cast<std::size_t>(info.st_size));
  if (const int code = readAll(fd.get(), maxBytes, read.text)) {
    return systemFailure("cannot read", code);
  }
  if (read.text.size() > maxBytes) return tooLarge();  // it grew while being read
  return read;
}

bool isRegularFile(const fs::path& file, std::string* error) {
  struct stat info {};
  // stat, unlike open, never waits on a FIFO or a device.
  if (::stat(file.c_str(), &info) != 0) return systemError(error, "cannot open", file);
  if (S_ISREG(info.st_mode)) return true;
  setError(error,
           quoted(file) + " is " + describeNonRegular(info.st_mode) + ", not a regular file");
  return false;
}

bool writeFileAtomically(const fs::path& file, std::string_view content, std::string* error) {
  const fs::path folder = folderOf(file);
  std::error_code ec;
  if (fs::create_directories(folder, ec); ec) {
    setError(error, "cannot create folder " + quoted(folder) + ": " + ec.message());
    return false;
  }

  fs::path temp;
  // The temporary sits beside the target because rename works only within one file system.
  Fd fd(createUniqueFile(folder, tempPrefix(file), temp, error));
  if (fd.get() < 0) return false;
  auto fail = [&](std::string_view action, const fs::path& path) {
    // unlink may overwrite errno, so the cause is kept first.
    const int code = errno;
    ::unlink(temp.c_str());
    return systemError(error, action, path, code);
  };
  if (!writeAll(fd.get(), content)) return fail("cannot write", temp);
  // The content must be on disk before the rename, or a crash could leave the target's name on
  // incomplete data.
  if (::fsync(fd.get()) != 0) return fail("cannot sync", temp);
  // Some file systems report a failed write only at close, so this too is checked while the old
  // file is still in place.
  if (!fd.close()) return fail("cannot close", temp);
  if (::rename(temp.c_str(), file.c_str()) != 0) return fail("cannot replace", file);

  // Makes the rename itself durable. Some file systems cannot sync a folder (EINVAL).
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The new content already has the target's name here: failure means that the replacement may not
  // outlast a crash, not that the old content is back.
  if (dir.get() < 0 || (::fsync(dir.get()) != 0 && errno != EINVAL)) {
    return systemError(error, "cannot sync folder", folder);
  }
  persistWrites(file);
  return true;
}

namespace {

// Removes the files of `folder` whose name `prefixOf` maps to the prefix createUniqueFile gave
// them, when the process that made them is gone.
template <class PrefixOf>
bool removeDeadTemporaries(const fs::path& folder, PrefixOf prefixOf, std::string* error) {
  std::error_code ec;
  bool ok = true;
  // A folder that cannot be listed holds nothing to remove as far as this is concerned.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The prefix may be a view into name, so name has to live through the whole round.
    const std::string_view prefix = prefixOf(name);
    const pid_t owner = prefix.empty() ? 0 : uniqueFileOwner(name, prefix);
    // Skips names of another form and the files of living processes, which may still be writing
    // them. If an unrelated process now has the same id, the file stays for a later call.
    if (owner <= 0 || owner == ::getpid() || processRuns(owner)) continue;
    std::error_code typeError;
    // symlink_status does not follow links, so a link with a matching name is left alone.
    if (it->symlink_status(typeError).type() != fs::file_type::regular) continue;
    // ENOENT means someone else removed it first. Only the first failure is reported, and the loop
    // still goes on to the other files.
    if (::unlink(it->path().c_str()) != 0 && errno != ENOENT && ok) {
      ok = systemError(error, "cannot remove stale temporary file", it->path());
    }
  }
  return ok;
}

}  // namespace

bool removeStaleTemporaries(const fs::path& file, std::string* error) {
  const std::string prefix = tempPrefix(file);
  return removeDeadTemporaries(
      folderOf(file), [&](std::string_view) -> std::string_view { return prefix; }, error);
}

bool removeStaleTemporariesIn(const fs::path& folder, std::string* error) {
  return removeDeadTemporaries(
      folder,
      [](std::string_view name) -> std::string_view {
        // ".<file>.tmp-", for any file of the folder
        const std::size_t at = name.rfind(".tmp-");
        // The last ".tmp-" counts, since the file's own name may contain one. In
        // ".a.tmp-412-9000-0" it is at 2, so the prefix is the first 7 characters; at < 2 means no
        // file name stands before it.
        if (!name.starts_with('.') || at == std::string_view::npos || at < 2) return {};
        return name.substr(0, at + 5);
      },
      error);
}

bool canCreateFilesIn(const fs::path& folder, std::string* error) {
  fs::path probe;
  // Tries it for real, in a folder that must already exist, and removes the empty probe at once.
  Fd fd(createUniqueFile(folder, ".write-check-", probe, error));
  if (fd.get() < 0) return false;
  ::unlink(probe.c_str());
  return true;
}

std::optional<fs::path> DataFolder::resolve(std::string_view relative) const {
  // System calls end a path at the first NUL, so the file opened would differ from the one named.
  if (relative.empty() || relative.find('\0') != std::string_view::npos) return std::nullopt;
  const fs::path path(relative);
  if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return std::nullopt;
  for (const fs::path& part : path) {
    // Refused wherever it appears, even in "a/../b", which would stay inside the root.
    if (part == "..") return std::nullopt;
  }
  // Works on the text alone: "./a//b" becomes "a/b". A path that comes down to "." names the root
  // itself and is refused.
  const fs::path normal = path.lexically_normal();
  if (normal.empty() || normal == ".") return std::nullopt;
  return root_ / normal;
}

}  // namespace ink
