// The POSIX half of the source file: a descriptor read with pread, so that
// no shared file position can go stale; or read forward when it is a stream.
#include "files/SourceFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "files/SystemErrorText.h"
#include "report/SourceRefusal.h"
#include "search/ByteSource.h"

namespace wavelode {

namespace {

class DescriptorReader : public ForwardReader {
 public:
  explicit DescriptorReader(int fd) : fd_(fd) {}
  std::size_t ReadSome(std::uint8_t* out, std::size_t n, std::string* error) override {
    for (;;) {
      const ssize_t got = ::read(fd_, out, n);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno == EINTR) continue;
      *error = SystemErrorText(static_cast<unsigned long>(errno));
      return 0;
    }
  }

 private:
  int fd_;  // owned by the SourceFile
};

FileResult Refuse(int fd, FileError kind, std::string why) {
  ::close(fd);
  return FileFailed(kind, std::move(why));
}

// The system's text for the errno of the call that just failed.
std::string LastErrorText() {
  return SystemErrorText(static_cast<unsigned long>(errno));
}

}  // namespace

FileResult SourceFile::Open(const std::filesystem::path& path) {
  Close();
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  FileResult result = fd < 0 ? FileFailed(FileError::kCannotOpen, LastErrorText()) : Adopt(fd);
  if (!result.ok()) result.path = path;
  return result;
}

FileResult SourceFile::OpenStandardInput() {
  Close();
  // A descriptor of its own, so that closing the source leaves stdin open.
  const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return FileFailed(FileError::kCannotOpen, LastErrorText());
  return Adopt(fd);
}

FileResult SourceFile::Adopt(std::intptr_t descriptor) {
  const int fd = static_cast<int>(descriptor);
  struct stat info;
  if (::fstat(fd, &info) != 0) return Refuse(fd, FileError::kCannotOpen, LastErrorText());
  // A folder opens read-only on POSIX; reading it would fail later and less clearly.
  if (S_ISDIR(info.st_mode)) return Refuse(fd, FileError::kCannotOpen, SystemErrorText(EISDIR));
  // Reads then wait for data as usual; a FIFO without a writer reads as empty.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    return Refuse(fd, FileError::kCannotOpen, LastErrorText());

  std::int64_t size = static_cast<std::int64_t>(info.st_size);
  if (S_ISBLK(info.st_mode)) {
    // A disk or partition can be read at offsets; its size is its end.
    const off_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0) return Refuse(fd, FileError::kCannotOpen, LastErrorText());
    size = static_cast<std::int64_t>(end);
  } else if (!S_ISREG(info.st_mode)) {
    stream_ = std::make_unique<StreamWindow>(std::make_unique<DescriptorReader>(fd), kMaxSourceSize,
                                             SourceTooLargeText());
    size = kMaxSourceSize - 1;
  }
  if (size >= kMaxSourceSize) return Refuse(fd, FileError::kTooLarge, SourceTooLargeText());
  handle_ = fd;
  size_ = size;
  return FileResult();
}

void SourceFile::CloseFile() {
  ::close(static_cast<int>(handle_));
}

std::size_t SourceFile::ReadFileAt(std::int64_t offset, std::uint8_t* out, std::size_t n) {
  const int fd = static_cast<int>(handle_);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = ::pread(fd, out + done, n - done,
                                static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      NoteReadError(SystemErrorText(static_cast<unsigned long>(errno)));
      break;
    }
    if (got == 0) break;  // the end of the data
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::optional<std::int64_t> SourceFile::MeasureFile(std::string* reason) const {
  struct stat info;
  if (::fstat(static_cast<int>(handle_), &info) != 0) {
    if (reason) *reason = SystemErrorText(static_cast<unsigned long>(errno));
    return std::nullopt;
  }
  if (S_ISBLK(info.st_mode)) return size_;
  return static_cast<std::int64_t>(info.st_size);
}

}  // namespace wavelode
