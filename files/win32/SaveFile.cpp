// Saving a candidate on Windows: the whole file is written to a fresh
// temporary file beside the target and moved over it only once every write,
// the flush and the close have succeeded. A failed save leaves no trace.
#include "files/SaveFile.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "export/FileBytes.h"
#include "files/SaveFileParts.h"

namespace wavelode {

namespace fs = std::filesystem;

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
      return SaveFailed(ERROR_ACCESS_DENIED);
    }
    HANDLE probe = CreateFileW(path.c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return SaveFailed(GetLastError());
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
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return SaveFailed(error);
  }
  if (file == INVALID_HANDLE_VALUE) return SaveFailed(ERROR_FILE_EXISTS);

  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written,
                   nullptr)) {
      const DWORD error = GetLastError();
      CloseAndRemove(file, temp);
      return SaveFailed(error);
    }
    if (written == 0) {
      CloseAndRemove(file, temp);
      return SaveFailed(ERROR_DISK_FULL);
    }
    done += written;
  }
  if (!FlushFileBuffers(file)) {
    const DWORD error = GetLastError();
    CloseAndRemove(file, temp);
    return SaveFailed(error);
  }
  if (!CloseHandle(file)) {
    const DWORD error = GetLastError();
    DeleteFileW(temp.c_str());
    return SaveFailed(error);
  }
  // Fails when another program holds the target open without sharing
  // delete access; the target then stays as it was.
  if (!MoveFileExW(temp.c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    DeleteFileW(temp.c_str());
    return SaveFailed(error);
  }
  return SaveSucceeded();
}

}  // namespace wavelode
