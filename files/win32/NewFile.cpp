// Exclusive creation on Windows: CREATE_NEW fails on any existing name.
#include "files/NewFile.h"

#include <windows.h>

#include "files/SystemErrorText.h"

namespace wavelode {

// Claims a name by leaving an empty, closed file there; the check and the creation are one system
// call, so nobody can take the name in between.
FileResult CreateNewFile(const std::filesystem::path& path) {
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // Read at once, before another call can replace the thread's last error.
    const DWORD error = ::GetLastError();
    const bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    // A missing folder, for example, gives ERROR_PATH_NOT_FOUND and so ends as kCannotWrite.
    const FileError kind = taken                                 ? FileError::kExists
                           : error == ERROR_FILENAME_EXCED_RANGE ? FileError::kNameTooLong
                                                                 : FileError::kCannotWrite;
    return FileFailed(kind, SystemErrorText(error), path);
  }
  ::CloseHandle(file);
  return FileResult();
}

}  // namespace wavelode
