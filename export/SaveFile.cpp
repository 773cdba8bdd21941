// Saving a candidate: the whole file is built in memory, written to a fresh
// temporary file beside the target and renamed over it only once every write,
// the flush and the close have succeeded. A failed save leaves no trace.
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

}  // namespace

#ifdef _WIN32

namespace {

void CloseAndRemove(HANDLE file, const fs::path& temp) {
  CloseHandle(file);
  DeleteFileW(temp.c_str());
}

}  // namespace

SaveResult SaveCandidate(const fs::path& path, const Candidate& candidate, SaveFormat format) {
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

  const std::vector<std::uint8_t> bytes = FileBytes(candidate, format);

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
  // Fails when another program holds the target open without sharing
  // delete access; the target then stays as it was.
  if (!MoveFileExW(temp.c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    DeleteFileW(temp.c_str());
    return Failed(error);
  }
  return Succeeded();
}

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

}  // namespace

SaveResult SaveCandidate(const fs::path& path, const Candidate& candidate, SaveFormat format) {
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

  const std::vector<std::uint8_t> bytes = FileBytes(candidate, format);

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
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    error = errno;
    ::unlink(temp.c_str());
    return Failed(static_cast<unsigned long>(error));
  }
  return Succeeded();
}

#endif

}  // namespace wavelode
