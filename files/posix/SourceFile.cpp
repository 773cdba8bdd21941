// The POSIX half of the source file: a descriptor read with pread, so that
// no shared file position can go stale.
#include "files/SourceFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/SystemErrorText.h"
#include "report/SourceRefusal.h"
#include "search/WaveSearch.h"

namespace wavelode {

SourceFile::~SourceFile() { Close(); }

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
    if (reason) *reason = SourceTooLargeText();
    ::close(fd);
    return SourceError::kTooLarge;
  }
  handle_ = fd;
  size_ = size;
  return SourceError::kNone;
}

void SourceFile::Close() {
  if (handle_ != kClosed) ::close(static_cast<int>(handle_));
  handle_ = kClosed;
  size_ = 0;
}

std::size_t SourceFile::ReadAt(std::int64_t offset, std::uint8_t* out, std::size_t n) {
  if (handle_ == kClosed || offset < 0) return 0;
  const int fd = static_cast<int>(handle_);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = ::pread(fd, out + done, n - done,
                                static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // end of the data, or a read error: report what arrived
    done += static_cast<std::size_t>(got);
  }
  return done;
}

}  // namespace wavelode
