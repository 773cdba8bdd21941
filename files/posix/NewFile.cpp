// Exclusive creation on POSIX: O_EXCL fails on any existing name, links included.
#include "files/NewFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "files/SystemErrorText.h"

namespace wavelode {

NewFileResult CreateNewFile(const std::filesystem::path& path, std::string* reason) {
  // 0666 so that the umask decides the mode, as for any created file.
  const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return NewFileResult::kExists;
    if (reason) *reason = SystemErrorText(static_cast<unsigned long>(errno));
    return NewFileResult::kFailed;
  }
  ::close(fd);
  return NewFileResult::kCreated;
}

}  // namespace wavelode
