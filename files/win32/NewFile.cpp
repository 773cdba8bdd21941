// Exclusive creation on Windows: CREATE_NEW fails on any existing name.
#include "files/NewFile.h"

#include <windows.h>

#include "files/SystemErrorText.h"

namespace wavelode {

NewFileResult CreateNewFile(const std::filesystem::path& path, std::string* reason) {
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return NewFileResult::kExists;
    if (reason) *reason = SystemErrorText(error);
    return NewFileResult::kFailed;
  }
  ::CloseHandle(file);
  return NewFileResult::kCreated;
}

}  // namespace wavelode
