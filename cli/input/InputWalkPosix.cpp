// Folder walking on POSIX through folder descriptors (openat, fdopendir,
// fstatat): each call gets one name, so no path grows too long for the
// system however deep the tree is, and the walk keeps its own stack. Names
// are shown as their bytes, as POSIX keeps them.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

#include "cli/input/InputWalk.h"
#include "files/SystemErrorText.h"

namespace wavelode {

namespace fs = std::filesystem;

namespace {

// Descriptors kept open along the way down; a deeper folder closes its
// farthest ancestor's and reopens it through ".." on the way back, so a
// tree thousands of folders deep stays within the process's limit.
constexpr std::size_t kOpenLevels = 64;

struct Level {
  int fd = -1;  // -1 while closed for a deeper level
  dev_t device = 0;
  ino_t inode = 0;
  // The folder's full path, as shown. A string, not a path: a path keeps
  // each of its components apart, thousands of them deep in a tree.
  std::string path;
  std::vector<std::string> names;
  std::size_t next = 0;
};

// `folder`/`name`, with no second separator after a folder given as "dir/".
std::string Join(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + '/' + name;
}

std::string ErrnoText(int code) {
  return SystemErrorText(static_cast<unsigned long>(code));
}

void CloseFd(int fd) {
  if (fd >= 0) ::close(fd);
}

// The names in the folder open as `fd`, sorted by their bytes; false with
// errno set when it cannot be listed.
bool ListNames(int fd, std::vector<std::string>* names) {
  // A descriptor of its own: closedir closes it, and its position is not shared.
  const int own = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (own < 0) return false;
  DIR* dir = ::fdopendir(own);
  if (!dir) {
    const int code = errno;
    ::close(own);
    errno = code;
    return false;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (!entry) break;
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names->push_back(name);
  }
  const int code = errno;
  ::closedir(dir);
  if (code != 0) {
    errno = code;
    return false;
  }
  std::sort(names->begin(), names->end());
  return true;
}

// What opens `name` in the folder `fd` whose full path is `full`: the path
// itself while the system takes it, else a name through the open folder.
fs::path OpenablePath(int fd, const std::string& full, const std::string& name) {
  if (full.size() < PATH_MAX) return full;
#ifdef __linux__
  return fs::path("/proc/self/fd/" + std::to_string(fd)) / name;
#else
  (void)fd;
  (void)name;
  return full;  // the open then fails and says why
#endif
}

class FolderWalk {
 public:
  explicit FolderWalk(const InputVisitor& visit) : visit_(visit) {}
  ~FolderWalk() {
    for (const Level& level : stack_) CloseFd(level.fd);
  }
  FolderWalk(const FolderWalk&) = delete;
  FolderWalk& operator=(const FolderWalk&) = delete;

  void Run(const fs::path& root) {
    const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      Unread(root.native(), errno, UnreadEntry::kFolder);
      return;
    }
    Enter(fd, root.native());
    while (!stack_.empty()) {
      Level& level = stack_.back();
      if (level.next == level.names.size()) {
        Leave();
        continue;
      }
      const std::string name = level.names[level.next++];
      Examine(level.fd, Join(level.path, name), name);
    }
  }

 private:
  void Unread(const std::string& path, int code, UnreadEntry kind) {
    Unread(path, ErrnoText(code), kind);
  }
  void Unread(const std::string& path, const std::string& why, UnreadEntry kind) {
    const char* what =
        kind == UnreadEntry::kFolder ? "cannot read the folder: " : "cannot examine: ";
    visit_.unread(path, what + why, kind);
  }

  // Takes over the open folder `fd`: lists it and makes it the current level.
  void Enter(int fd, const std::string& path) {
    Level level;
    level.fd = fd;
    level.path = path;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !ListNames(fd, &level.names)) {
      Unread(path, errno, UnreadEntry::kFolder);
      ::close(fd);
      return;
    }
    level.device = info.st_dev;
    level.inode = info.st_ino;
    stack_.push_back(std::move(level));
    if (stack_.size() > kOpenLevels) {
      Level& far = stack_[stack_.size() - 1 - kOpenLevels];
      CloseFd(far.fd);
      far.fd = -1;
    }
  }

  // Back to the parent, reopening it through ".." when it was closed; a
  // parent moved away meanwhile is not the folder that was listed, so the
  // rest of it is reported unread rather than walked somewhere else.
  void Leave() {
    Level done = std::move(stack_.back());
    stack_.pop_back();
    if (!stack_.empty() && stack_.back().fd < 0) {
      Level& parent = stack_.back();
      const int fd = ::openat(done.fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      struct stat info;
      if (fd >= 0 && ::fstat(fd, &info) == 0 && info.st_dev == parent.device &&
          info.st_ino == parent.inode) {
        parent.fd = fd;
      } else {
        CloseFd(fd);
        Unread(parent.path, fd < 0 ? ErrnoText(errno) : "it moved during the walk",
               UnreadEntry::kFolder);
        parent.next = parent.names.size();
      }
    }
    CloseFd(done.fd);
  }

  bool IsAncestor(const struct stat& info) const {
    return std::any_of(stack_.begin(), stack_.end(), [&](const Level& level) {
      return level.device == info.st_dev && level.inode == info.st_ino;
    });
  }

  void Examine(int folder, const std::string& path, const std::string& name) {
    struct stat own;
    if (::fstatat(folder, name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0) {
      Unread(path, errno, UnreadEntry::kEntry);
      return;
    }
    if (S_ISDIR(own.st_mode)) {
      if (IsAncestor(own)) {
        Unread(path, "a loop: it is one of the folders above it", UnreadEntry::kFolder);
        return;
      }
      const int fd =
          ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) {
        Unread(path, errno, UnreadEntry::kFolder);
        return;
      }
      Enter(fd, path);
      return;
    }
    // A link counts as what it points to; one to a folder is left alone.
    struct stat target = own;
    if (S_ISLNK(own.st_mode) && ::fstatat(folder, name.c_str(), &target, 0) != 0) {
      Unread(path, errno, UnreadEntry::kEntry);
      return;
    }
    if (S_ISREG(target.st_mode)) visit_.source(OpenablePath(folder, path, name), path);
  }

  const InputVisitor& visit_;
  std::vector<Level> stack_;
};

}  // namespace

void WalkFolder(const fs::path& folder, const InputVisitor& visit) {
  FolderWalk walk(visit);
  walk.Run(folder);
}

}  // namespace wavelode
