// The save's steps on POSIX. The usual way: the whole file is written to a
// fresh temporary file beside the target (through symbolic links), given the
// old file's owner, group and mode, and renamed over it once every write, the
// fsync and the close have succeeded; in a set, an old target is kept by a
// second hard link until every file is in place. Where a rename would lose
// what the user had (other hard links to the file, an owner or group this
// user may not give), the file is rewritten in place instead, its old
// contents first copied beside it so that a failure can put them back.
#include "files/SaveFileSteps.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <cerrno>

#include <cstdint>
#include <ctime>
#include <optional>
#include <vector>

#include "files/Interrupts.h"
#include "files/SaveFileParts.h"
#include "files/SystemErrorText.h"

namespace wavelode {

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string ErrnoText(int error) {
  return SystemErrorText(static_cast<unsigned long>(error));
}

// Follows symbolic links to the file they name, so that saving through a link
// rewrites its target and the link stays a link. A missing file (or a link to
// one) resolves to the name that the save will create.
bool ResolveLinks(const fs::path& path, fs::path* resolved, int* error) {
  fs::path current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info;
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      *resolved = current;  // any error shows up again, better worded, at the open
      return true;
    }
    std::error_code readError;
    const fs::path target = fs::read_symlink(current, readError);
    if (readError) {
      *error = readError.value();
      return false;
    }
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  *error = ELOOP;
  return false;
}

// What a target that is not a regular file is, in words; empty for a file.
std::string KindOf(mode_t mode) {
  if (S_ISREG(mode)) return std::string();
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

fs::path FolderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

bool ProcessHasEnded(std::uint64_t process) {
  return process > 0 && process <= 0x7FFFFFFF && ::kill(static_cast<pid_t>(process), 0) != 0 &&
         errno == ESRCH;
}

// Removes the temporary files that saves killed part way left in `folder`.
// Best effort: a file that cannot be removed is left for a later save.
void RemoveStaleTemps(const fs::path& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    const std::optional<std::uint64_t> process = TempNameProcess(name);
    if (!process) continue;
    struct stat info;
    if (::fstatat(::dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        now - info.st_mtime < kStaleTempSeconds || !ProcessHasEnded(*process)) {
      continue;
    }
    ::unlinkat(::dirfd(dir), name.c_str(), 0);
  }
  ::closedir(dir);
}

bool WriteAll(int fd, const Bytes& bytes, int* error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      *error = errno;
      return false;
    }
    if (written == 0) {  // no progress and no error: treat as a full device
      *error = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// Writes `bytes` at the start of `fd` and cuts the file to their length.
bool OverwriteFd(int fd, const Bytes& bytes, int* error) {
  if (::lseek(fd, 0, SEEK_SET) != 0 || ::ftruncate(fd, 0) != 0) {
    *error = errno;
    return false;
  }
  if (!WriteAll(fd, bytes, error)) return false;
  if (::fsync(fd) != 0) {
    *error = errno;
    return false;
  }
  return true;
}

// Creates a new file named by `makeName` beside `target`; -1 with `error`.
template <class MakeName>
int CreateBeside(const fs::path& target, MakeName makeName, mode_t mode, const NoteMade& note,
                 fs::path* created, int* error) {
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    *created = FolderOf(target) / makeName(target.filename().string(),
                                           static_cast<std::uint64_t>(::getpid()), attempt);
    note(*created);
    const int fd = ::open(created->c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      *error = errno;
      return -1;
    }
  }
  *error = EEXIST;
  return -1;
}

// Gives the temporary file the old file's owner, group and mode (setgid and
// the like included: chown clears them, so the mode comes second). False
// when the owner or group could not be given.
bool TakeOverOwnerAndMode(int fd, const struct stat& existing) {
  const bool owned = ::fchown(fd, existing.st_uid, existing.st_gid) == 0;
  // Best effort: a file system without permission bits must not fail the save.
  (void)::fchmod(fd, existing.st_mode & 07777);
  return owned;
}

// Closes and removes a file the save made; hands back `error`.
int Discard(int fd, const fs::path& made, int error) {
  if (fd >= 0) ::close(fd);
  ::unlink(made.c_str());
  return error;
}

std::optional<Bytes> ReadWhole(const fs::path& path, int* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    *error = errno;
    return std::nullopt;
  }
  Bytes bytes;
  std::uint8_t chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *error = errno;
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  ::close(fd);
  return bytes;
}

// Copies the old contents of `target` beside it, for a rewrite in place.
FileResult StageInPlace(const fs::path& target, const NoteMade& note, StagedFile* staged) {
  int error = 0;
  std::optional<Bytes> oldBytes = ReadWhole(target, &error);
  if (!oldBytes) return SaveFailed(LeftAsItWasText(ErrnoText(error)));
  fs::path backup;
  const int copy = CreateBeside(target, BackupName<char>, 0600, note, &backup, &error);
  if (copy < 0) return SaveFailed(NoTempFileText(FolderOf(target).string(), ErrnoText(error)));
  if (!WriteAll(copy, *oldBytes, &error) || ::fsync(copy) != 0) {
    if (error == 0) error = errno;
    Discard(copy, backup, error);
    return SaveFailed(LeftAsItWasText(ErrnoText(error)));
  }
  if (::close(copy) != 0) return SaveFailed(LeftAsItWasText(ErrnoText(Discard(-1, backup, errno))));
  staged->inPlace = true;
  staged->backup = backup;
  staged->oldBytes = std::move(*oldBytes);
  return FileResult();
}

// Writes the temporary copy that will be renamed over the target. nullopt,
// with nothing left behind, when the copy could not be given the old file's
// owner or group: the caller then rewrites in place.
std::optional<FileResult> StageTemp(const fs::path& target, const Bytes& bytes,
                                    const struct stat* existing, const NoteMade& note,
                                    fs::path* made) {
  fs::path temp;
  int error = 0;
  // A new file's mode is the umask's choice; a replacement starts private
  // and takes the old file's mode once it has its owner.
  const int fd = CreateBeside(target, TempName<char>, existing ? 0600 : 0666, note, &temp, &error);
  if (fd < 0) return SaveFailed(NoTempFileText(FolderOf(target).string(), ErrnoText(error)));
  if (existing && !TakeOverOwnerAndMode(fd, *existing)) {
    Discard(fd, temp, 0);
    return std::nullopt;
  }
  if (!WriteAll(fd, bytes, &error)) return SaveFailed(ErrnoText(Discard(fd, temp, error)));
  if (::fsync(fd) != 0) return SaveFailed(ErrnoText(Discard(fd, temp, errno)));
  if (::close(fd) != 0) return SaveFailed(ErrnoText(Discard(-1, temp, errno)));
  *made = temp;
  return FileResult();
}

// Why `target` may not be saved over as it stands; nullopt when it may.
std::optional<FileResult> RefusalOf(const fs::path& target, const struct stat& existing) {
  // Devices, FIFOs, sockets and folders are never replaced nor opened.
  const std::string kind = KindOf(existing.st_mode);
  if (!kind.empty()) return SaveFailed(NotARegularFileText(kind));
  // An existing target must be writable as it stands: renaming over it would
  // otherwise get past a read-only file that opening it for writing refuses.
  const int probe = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (probe < 0) return SaveFailed(static_cast<unsigned long>(errno));
  ::close(probe);
  return std::nullopt;
}

}  // namespace

FileResult StageFile(const FileToSave& file, const NoteMade& note, StagedFile* staged) {
  fs::path target;
  int error = 0;
  if (!ResolveLinks(file.path, &target, &error))
    return SaveFailed(static_cast<unsigned long>(error));

  struct stat existing;
  const bool targetExists = ::stat(target.c_str(), &existing) == 0;
  if (targetExists) {
    if (std::optional<FileResult> refusal = RefusalOf(target, existing)) return *refusal;
  }
  RemoveStaleTemps(FolderOf(target));

  staged->target = target;
  staged->targetExisted = targetExists;
  staged->bytes = &file.bytes;
  // A rename would give the other names of a hard-linked file the old bytes.
  if (!targetExists || existing.st_nlink == 1) {
    if (std::optional<FileResult> written = StageTemp(
            target, file.bytes, targetExists ? &existing : nullptr, note, &staged->temp)) {
      return *written;
    }
  }
  return StageInPlace(target, note, staged);
}

FileResult WriteNewTemp(const fs::path& target, const Bytes& bytes, const NoteMade& note,
                        fs::path* temp) {
  RemoveStaleTemps(FolderOf(target));
  return *StageTemp(target, bytes, nullptr, note, temp);
}

FileResult ClaimName(const fs::path& temp, const fs::path& name) {
  // link(2) never replaces: the name is claimed only with the finished bytes.
  if (::link(temp.c_str(), name.c_str()) != 0) {
    const int error = errno;
    return FileFailed(error == EEXIST ? FileError::kExists : FileError::kCannotWrite,
                      ErrnoText(error));
  }
  ::unlink(temp.c_str());
  return FileResult();
}

bool KeepAside(const fs::path& target, const NoteMade& note, fs::path* backup, bool* moved,
               unsigned long* error) {
  // A hard link keeps the old content without the target ever going
  // missing; where links are not supported the old file is moved aside.
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    *backup = FolderOf(target) / BackupName<char>(target.filename().string(),
                                                  static_cast<std::uint64_t>(::getpid()), attempt);
    note(*backup);
    if (::link(target.c_str(), backup->c_str()) == 0) return true;
    if (errno == EEXIST) continue;
    if (::rename(target.c_str(), backup->c_str()) == 0) {
      *moved = true;
      return true;
    }
    *error = static_cast<unsigned long>(errno);
    return false;
  }
  *error = EEXIST;
  return false;
}

bool MoveOver(const fs::path& from, const fs::path& to, unsigned long* error) {
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  *error = static_cast<unsigned long>(errno);
  return false;
}

bool Overwrite(const fs::path& target, const Bytes& bytes, unsigned long* error) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  int code = 0;
  const bool written = fd >= 0 && OverwriteFd(fd, bytes, &code);
  if (fd < 0) code = errno;
  if (fd >= 0 && ::close(fd) != 0 && written) code = errno;
  if (code == 0) return true;
  *error = static_cast<unsigned long>(code);
  return false;
}

std::string ShownPath(const fs::path& path) {
  return path.string();
}

void RemoveQuietly(const fs::path& path) {
  ::unlink(path.c_str());
}

bool NameTaken(const fs::path& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

bool OwnFile(const fs::path& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

std::optional<Bytes> ReadWholeFile(const fs::path& path) {
  int error = 0;
  return ReadWhole(path, &error);
}

std::vector<fs::path> HiddenFilesIn(const fs::path& folder, const char* wanted) {
  std::vector<fs::path> journals;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return journals;
  const std::string ending = wanted;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() > ending.size() + 1 && name[0] == '.' &&
        name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
      journals.push_back(folder / name);
    }
  }
  ::closedir(dir);
  return journals;
}

SetLock::Outcome SetLock::Take(const fs::path& path, bool wait,
                               const std::function<void()>& waiting, unsigned long* error) {
  Release();
  const time_t started = ::time(nullptr);
  bool said = false;
  for (;;) {
    const int fd = ::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      *error = static_cast<unsigned long>(errno);
      return Outcome::kFailed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // The holder before us may have removed the file it locked: this one
      // counts only while it still has the name.
      struct stat held;
      struct stat named;
      if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
          held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
        handle_ = fd;
        path_ = path;
        return Outcome::kTaken;
      }
      ::close(fd);
      continue;
    }
    const int lockError = errno;
    ::close(fd);
    if (lockError != EWOULDBLOCK) {
      *error = static_cast<unsigned long>(lockError);
      return Outcome::kFailed;
    }
    if (!wait) return Outcome::kBusy;
    if (InterruptSignal() != 0) return Outcome::kInterrupted;
    if (!said && ::time(nullptr) - started >= kLockPatienceSeconds) {
      said = true;
      if (waiting) waiting();
    }
    const struct timespec pause = {0, 20 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
}

void SetLock::Release() {
  if (handle_ < 0) return;
  ::unlink(path_.c_str());
  ::close(static_cast<int>(handle_));
  handle_ = -1;
}

bool StepLog::Open(const fs::path& path, unsigned long* error) {
  Close();
  const int fd =
      ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    *error = static_cast<unsigned long>(errno);
    return false;
  }
  handle_ = fd;
  path_ = path;
  return true;
}

bool StepLog::Append(const std::string& text, bool flush, unsigned long* error) {
  int code = 0;
  const Bytes bytes(text.begin(), text.end());
  if (!WriteAll(static_cast<int>(handle_), bytes, &code) ||
      (flush && ::fsync(static_cast<int>(handle_)) != 0 && (code = errno) != 0)) {
    *error = static_cast<unsigned long>(code);
    return false;
  }
  return true;
}

void StepLog::Remove() {
  if (handle_ < 0) return;
  Close();
  ::unlink(path_.c_str());
}

void StepLog::Close() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  handle_ = -1;
}

}  // namespace wavelode
