// Saving files: each file is built in memory, written to a fresh temporary
// file beside its target and renamed over it only once every write, the flush
// and the close have succeeded. A failed save leaves no trace. Several files
// are saved together: all temporaries are written before the first rename, and
// a rename that fails puts back the files already replaced.
#include "export/SaveFile.h"

#include <chrono>
#include <cstdint>
#include <vector>

#include "export/BankWriter.h"
#include "export/ByteSink.h"
#include "export/DumpWriter.h"
#include "search/SystemErrorText.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace wavelode {

namespace fs = std::filesystem;

std::vector<std::uint8_t> FileBytes(const Candidate& candidate, SaveFormat format) {
  MemorySink sink;  // a memory sink cannot fail
  if (format == SaveFormat::kBank) {
    WriteBank(candidate, sink);
  } else {
    WriteDump(candidate, sink);
  }
  return sink.Bytes();
}

namespace {

SaveResult Failed(unsigned long error) {
  SaveResult result;
  result.reason = SystemErrorText(error);
  return result;
}

SaveResult Succeeded() {
  SaveResult result;
  result.ok = true;
  return result;
}

// Eight hex digits that differ between attempts, processes and moments; the
// exclusive create is what makes the name safe, this only avoids collisions.
template <class Char>
std::basic_string<Char> UniqueSuffix(std::uint64_t process, int attempt) {
  std::uint64_t x = static_cast<std::uint64_t>(
                        std::chrono::steady_clock::now().time_since_epoch().count()) ^
                    (process << 32) ^ static_cast<std::uint64_t>(attempt) * 0x9E3779B97F4A7C15u;
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9u;
  x ^= x >> 29;
  std::basic_string<Char> digits;
  for (int i = 0; i < 8; ++i) {
    digits += static_cast<Char>("0123456789abcdef"[(x >> (4 * i)) & 0xF]);
  }
  return digits;
}

constexpr int kTempNameAttempts = 100;

// A file written to its temporary name and waiting to be renamed over its
// target. `backup` names the old target's content once Commit kept it: a
// second link to it, or the old file itself moved aside.
struct StagedFile {
  fs::path target;
  fs::path temp;
  fs::path backup;
  bool backup_moved = false;
  bool target_existed = false;
};

// Each platform half below provides these four steps.
// Checks that the target could be rewritten, then writes, flushes and closes
// the temporary file. On failure nothing is left behind.
SaveResult Stage(const FileToSave& file, StagedFile* staged);
// Removes a temporary file that will not be committed.
void Discard(const StagedFile& staged);
// Renames the temporary file over the target; with `keep_backup`, an existing
// target is first kept under a second name so that Undo can restore it.
bool Commit(StagedFile& staged, bool keep_backup, unsigned long* error);
// Puts back what a commit replaced (or removes what it created).
void Undo(const StagedFile& staged);
// Drops the kept old content once the whole save succeeded.
void DropBackup(const StagedFile& staged);

}  // namespace

SaveResult SaveFiles(const std::vector<FileToSave>& files) {
  std::vector<StagedFile> staged;
  staged.reserve(files.size());
  for (const FileToSave& file : files) {
    StagedFile next;
    SaveResult result = Stage(file, &next);
    if (!result.ok) {
      for (const StagedFile& done : staged) Discard(done);
      result.path = file.path;
      return result;
    }
    staged.push_back(next);
  }
  // A single rename is atomic by itself; only a set needs the old files kept.
  const bool keep_backups = staged.size() > 1;
  for (std::size_t i = 0; i < staged.size(); ++i) {
    unsigned long error = 0;
    if (!Commit(staged[i], keep_backups, &error)) {
      for (std::size_t j = i; j < staged.size(); ++j) Discard(staged[j]);
      for (std::size_t j = i; j-- > 0;) Undo(staged[j]);
      SaveResult result = Failed(error);
      result.path = files[i].path;
      return result;
    }
  }
  for (const StagedFile& done : staged) DropBackup(done);
  return Succeeded();
}

SaveResult SaveCandidate(const fs::path& path, const Candidate& candidate, SaveFormat format) {
  return SaveFiles({FileToSave{path, FileBytes(candidate, format)}});
}

#ifdef _WIN32

namespace {

void CloseAndRemove(HANDLE file, const fs::path& temp) {
  CloseHandle(file);
  DeleteFileW(temp.c_str());
}

SaveResult Stage(const FileToSave& to_save, StagedFile* staged) {
  const fs::path& path = to_save.path;
  const std::vector<std::uint8_t>& bytes = to_save.bytes;
  // An existing target must be writable as it stands (not read-only, not
  // locked), as it would have to be if it were opened and rewritten in place.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) {
      return Failed(ERROR_ACCESS_DENIED);
    }
    HANDLE probe = CreateFileW(path.c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return Failed(GetLastError());
    CloseHandle(probe);
  }

  fs::path temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    temp = path.parent_path() /
           (L"~" + path.filename().wstring() + L"." +
            UniqueSuffix<wchar_t>(GetCurrentProcessId(), attempt) + L".tmp");
    file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) break;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return Failed(error);
  }
  if (file == INVALID_HANDLE_VALUE) return Failed(ERROR_FILE_EXISTS);

  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written,
                   nullptr)) {
      const DWORD error = GetLastError();
      CloseAndRemove(file, temp);
      return Failed(error);
    }
    if (written == 0) {
      CloseAndRemove(file, temp);
      return Failed(ERROR_DISK_FULL);
    }
    done += written;
  }
  if (!FlushFileBuffers(file)) {
    const DWORD error = GetLastError();
    CloseAndRemove(file, temp);
    return Failed(error);
  }
  if (!CloseHandle(file)) {
    const DWORD error = GetLastError();
    DeleteFileW(temp.c_str());
    return Failed(error);
  }
  staged->target = path;
  staged->temp = temp;
  staged->target_existed = attributes != INVALID_FILE_ATTRIBUTES;
  return Succeeded();
}

void Discard(const StagedFile& staged) { DeleteFileW(staged.temp.c_str()); }

bool Commit(StagedFile& staged, bool keep_backup, unsigned long* error) {
  if (keep_backup && staged.target_existed) {
    // The old file is moved aside rather than linked: a move fails exactly
    // where the rename below would (a holder without delete sharing), so
    // nothing has been replaced yet when it does.
    const fs::path backup = staged.temp.wstring() + L".old";
    if (!MoveFileExW(staged.target.c_str(), backup.c_str(), MOVEFILE_WRITE_THROUGH)) {
      *error = GetLastError();
      return false;
    }
    staged.backup = backup;
    staged.backup_moved = true;
  }
  // Fails when another program holds the target open without sharing
  // delete access; the target then stays as it was.
  if (!MoveFileExW(staged.temp.c_str(), staged.target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    *error = GetLastError();
    if (staged.backup_moved) {
      MoveFileExW(staged.backup.c_str(), staged.target.c_str(), MOVEFILE_WRITE_THROUGH);
    }
    staged.backup.clear();
    return false;
  }
  return true;
}

void Undo(const StagedFile& staged) {
  if (staged.backup.empty()) {
    DeleteFileW(staged.target.c_str());
  } else {
    MoveFileExW(staged.backup.c_str(), staged.target.c_str(),
                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  }
}

void DropBackup(const StagedFile& staged) {
  if (!staged.backup.empty()) DeleteFileW(staged.backup.c_str());
}

}  // namespace

#else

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
  return Failed(static_cast<unsigned long>(error));
}

SaveResult Stage(const FileToSave& to_save, StagedFile* staged) {
  const fs::path& path = to_save.path;
  const std::vector<std::uint8_t>& bytes = to_save.bytes;
  fs::path target;
  int error = 0;
  if (!ResolveLinks(path, &target, &error)) return Failed(static_cast<unsigned long>(error));

  // An existing target must be writable as it stands: renaming over it would
  // otherwise get past a read-only file that opening it for writing refuses.
  struct stat existing;
  const bool target_exists = ::stat(target.c_str(), &existing) == 0;
  if (target_exists) {
    const int probe = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0) return Failed(static_cast<unsigned long>(errno));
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
    if (fd < 0 && errno != EEXIST) return Failed(static_cast<unsigned long>(errno));
  }
  if (fd < 0) return Failed(EEXIST);

  // Best effort: a file system without permission bits must not fail the save.
  if (target_exists) (void)::fchmod(fd, existing.st_mode & 0777);

  if (!WriteAll(fd, bytes, &error)) return CloseRemoveAndFail(fd, temp, error);
  if (::fsync(fd) != 0) return CloseRemoveAndFail(fd, temp, errno);
  if (::close(fd) != 0) {
    error = errno;
    ::unlink(temp.c_str());
    return Failed(static_cast<unsigned long>(error));
  }
  staged->target = target;
  staged->temp = temp;
  staged->target_existed = target_exists;
  return Succeeded();
}

void Discard(const StagedFile& staged) { ::unlink(staged.temp.c_str()); }

bool Commit(StagedFile& staged, bool keep_backup, unsigned long* error) {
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

void Undo(const StagedFile& staged) {
  if (staged.backup.empty()) {
    ::unlink(staged.target.c_str());
  } else {
    (void)::rename(staged.backup.c_str(), staged.target.c_str());
  }
}

void DropBackup(const StagedFile& staged) {
  if (!staged.backup.empty()) ::unlink(staged.backup.c_str());
}

}  // namespace

#endif

}  // namespace wavelode
