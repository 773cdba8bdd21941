// The source file behind the search: opened once, measured once, then read at
// explicit offsets so that no shared file position can go stale.
#include "search/SourceFile.h"

#include "search/SystemErrorText.h"
#include "search/WaveSearch.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace wavelode {

namespace {

std::string TooLargeReason(std::int64_t size) {
  return "file is 2 GiB or larger (" + std::to_string(size) + " bytes); the limit is " +
         std::to_string(kMaxSourceSize - 1) + " bytes";
}

}  // namespace

SourceFile::~SourceFile() { Close(); }

#ifdef _WIN32

SourceError SourceFile::Open(const std::filesystem::path& path, std::string* reason) {
  Close();
  // Sharing writes too: the user may well search a file another program has open.
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A folder refuses a plain open with "access denied", which would mislead.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      if (reason) *reason = "Is a directory";
    } else if (reason) {
      *reason = SystemErrorText(error);
    }
    return SourceError::kCannotOpen;
  }
  BY_HANDLE_FILE_INFORMATION info;
  LARGE_INTEGER size;
  if (!GetFileInformationByHandle(handle, &info) || !GetFileSizeEx(handle, &size)) {
    if (reason) *reason = SystemErrorText(GetLastError());
    CloseHandle(handle);
    return SourceError::kCannotOpen;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    if (reason) *reason = "Is a directory";
    CloseHandle(handle);
    return SourceError::kCannotOpen;
  }
  if (size.QuadPart >= kMaxSourceSize) {
    if (reason) *reason = TooLargeReason(size.QuadPart);
    CloseHandle(handle);
    return SourceError::kTooLarge;
  }
  handle_ = handle;
  size_ = size.QuadPart;
  return SourceError::kNone;
}

void SourceFile::Close() {
  if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
  size_ = 0;
}

bool SourceFile::IsOpen() const { return handle_ != nullptr; }

std::size_t SourceFile::ReadAt(std::int64_t offset, std::uint8_t* out, std::size_t n) {
  if (handle_ == nullptr || offset < 0) return 0;
  std::size_t done = 0;
  while (done < n) {
    const std::int64_t at = offset + static_cast<std::int64_t>(done);
    OVERLAPPED where = {};
    where.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(at) & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(at) >> 32);
    DWORD arrived = 0;
    const DWORD wanted = static_cast<DWORD>(n - done);
    // Past the end ReadFile fails with ERROR_HANDLE_EOF or reads nothing.
    if (!ReadFile(static_cast<HANDLE>(handle_), out + done, wanted, &arrived, &where) ||
        arrived == 0) {
      break;
    }
    done += arrived;
  }
  return done;
}

#else

SourceError SourceFile::Open(const std::filesystem::path& path, std::string* reason) {
  Close();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (reason) *reason = SystemErrorText(static_cast<unsigned long>(errno));
    return SourceError::kCannotOpen;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    if (reason) *reason = SystemErrorText(static_cast<unsigned long>(errno));
    ::close(fd);
    return SourceError::kCannotOpen;
  }
  // A folder opens read-only on POSIX; reading it would fail later and less clearly.
  if (S_ISDIR(info.st_mode)) {
    if (reason) *reason = SystemErrorText(EISDIR);
    ::close(fd);
    return SourceError::kCannotOpen;
  }
  const std::int64_t size = static_cast<std::int64_t>(info.st_size);
  if (size >= kMaxSourceSize) {
    if (reason) *reason = TooLargeReason(size);
    ::close(fd);
    return SourceError::kTooLarge;
  }
  fd_ = fd;
  size_ = size;
  return SourceError::kNone;
}

void SourceFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
}

bool SourceFile::IsOpen() const { return fd_ >= 0; }

std::size_t SourceFile::ReadAt(std::int64_t offset, std::uint8_t* out, std::size_t n) {
  if (fd_ < 0 || offset < 0) return 0;
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = ::pread(fd_, out + done, n - done,
                                static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // end of the data, or a read error: report what arrived
    done += static_cast<std::size_t>(got);
  }
  return done;
}

#endif

}  // namespace wavelode
