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

void DiscardStaged(const StagedFile& staged) { ::unlink(staged.temp.c_str()); }

bool CommitStaged(StagedFile& staged, bool keep_backup, unsigned long* error) {
  if (keep_backup && staged.target_existed) {
    // A hard link keeps the old content without the target ever going
    // missing; where links are not supported the old file is moved aside.
    const fs::path backup = staged.temp.string() + ".old";
    if (::link(staged.target.c_str(), backup.c_str()) != 0) {
      if (::rename(staged.target.c_str(), backup.c_str()) != 0) {
        *error = static_cast<unsigned long>(errno);
        return false;
      }
      staged.backup_moved = true;
    }
    staged.backup = backup;
  }
  if (::rename(staged.temp.c_str(), staged.target.c_str()) != 0) {
    *error = static_cast<unsigned long>(errno);
    if (staged.backup_moved) {
      (void)::rename(staged.backup.c_str(), staged.target.c_str());
    } else if (!staged.backup.empty()) {
      ::unlink(staged.backup.c_str());
    }
    staged.backup.clear();
    return false;
  }
  return true;
}

void UndoCommit(const StagedFile& staged) {
  if (staged.backup.empty()) {
    ::unlink(staged.target.c_str());
  } else {
    (void)::rename(staged.backup.c_str(), staged.target.c_str());
  }
}

void DropBackup(const StagedFile& staged) {
  if (!staged.backup.empty()) ::unlink(staged.backup.c_str());
}

}  // namespace wavelode
