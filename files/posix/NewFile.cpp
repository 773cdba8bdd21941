// Exclusive creation on POSIX: O_EXCL fails on any existing name, links included.
#include "files/NewFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "files/SystemErrorText.h"

namespace wavelode {

FileResult CreateNewFile(const std::filesystem::path& path) {
  // 0666 so that the umask decides the mode, as for any created file.
  const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = errno;
    const FileError kind = error == EEXIST         ? FileError::kExists
                           : error == ENAMETOOLONG ? FileError::kNameTooLong
                                                   : FileError::kCannotWrite;
    return FileFailed(kind, SystemErrorText(static_cast<unsigned long>(error)), path);
  }
  ::close(fd);
  return FileResult();
}

}  // namespace wavelode
