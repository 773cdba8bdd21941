// The save's steps on POSIX: each file is written to a fresh temporary file
// beside its target (through symbolic links) and renamed over it only once
// every write, the fsync and the close have succeeded; an old target is kept
// by a second hard link until the whole set is in place.
#include "files/SaveFileSteps.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "files/SaveFileParts.h"

namespace wavelode {

namespace fs = std::filesystem;

namespace {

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
    std::error_code read_error;
    const fs::path target = fs::read_symlink(current, read_error);
    if (read_error) {
      *error = read_error.value();
      return false;
    }
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  *error = ELOOP;
  return false;
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes, int* error) {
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

SaveResult CloseRemoveAndFail(int fd, const fs::path& temp, int error) {
  ::close(fd);
  ::unlink(temp.c_str());
  return SaveFailed(static_cast<unsigned long>(error));
}

}  // namespace

SaveResult StageFile(const FileToSave& to_save, StagedFile* staged) {
  const fs::path& path = to_save.path;
  const std::vector<std::uint8_t>& bytes = to_save.bytes;
  fs::path target;
  int error = 0;
  if (!ResolveLinks(path, &target, &error)) return SaveFailed(static_cast<unsigned long>(error));

  // An existing target must be writable as it stands: renaming over it would
  // otherwise get past a read-only file that opening it for writing refuses.
  struct stat existing;
  const bool target_exists = ::stat(target.c_str(), &existing) == 0;
  if (target_exists) {
    const int probe = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0) return SaveFailed(static_cast<unsigned long>(errno));
    ::close(probe);
  }

  fs::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < kTempNameAttempts && fd < 0; ++attempt) {
    temp = target.parent_path() /
           ("." + target.filename().string() + "." +
            UniqueSuffix<char>(static_cast<std::uint64_t>(::getpid()), attempt) + ".tmp");
    // 0666 so that the umask decides a new file's mode, as for any created file.
    fd = ::open(temp.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return SaveFailed(static_cast<unsigned long>(errno));
  }
  if (fd < 0) return SaveFailed(EEXIST);

  // Best effort: a file system without permission bits must not fail the save.
  if (target_exists) (void)::fchmod(fd, existing.st_mode & 0777);

  if (!WriteAll(fd, bytes, &error)) return CloseRemoveAndFail(fd, temp, error);
  if (::fsync(fd) != 0) return CloseRemoveAndFail(fd, temp, errno);
  if (::close(fd) != 0) {
    error = errno;
    ::unlink(temp.c_str());
    return SaveFailed(static_cast<unsigned long>(error));
  }
  staged->target = target;
  staged->temp = temp;
  staged->target_existed = target_exists;
  return SaveSucceeded();
}

bool KeepAside(const fs::path& target, const fs::path& backup, bool* moved, unsigned long* error) {
  // A hard link keeps the old content without the target ever going
  // missing; where links are not supported the old file is moved aside.
  if (::link(target.c_str(), backup.c_str()) == 0) return true;
  if (::rename(target.c_str(), backup.c_str()) != 0) {
    *error = static_cast<unsigned long>(errno);
    return false;
  }
  *moved = true;
  return true;
}

bool MoveOver(const fs::path& from, const fs::path& to, unsigned long* error) {
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  *error = static_cast<unsigned long>(errno);
  return false;
}

void RemoveQuietly(const fs::path& path) { ::unlink(path.c_str()); }

}  // namespace wavelode
