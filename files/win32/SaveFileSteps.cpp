// The save's steps on Windows: each file is written to a fresh temporary
// file beside its target and moved over it only once every write, the flush
// and the close have succeeded; an old target is moved aside until the whole
// set is in place. A failed save leaves no trace.
#include "files/SaveFileSteps.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "files/SaveFileParts.h"

namespace wavelode {

namespace fs = std::filesystem;

namespace {

void CloseAndRemove(HANDLE file, const fs::path& temp) {
  CloseHandle(file);
  DeleteFileW(temp.c_str());
}

}  // namespace

SaveResult StageFile(const FileToSave& to_save, StagedFile* staged) {
  const fs::path& path = to_save.path;
  const std::vector<std::uint8_t>& bytes = to_save.bytes;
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
  staged->target = path;
  staged->temp = temp;
  staged->target_existed = attributes != INVALID_FILE_ATTRIBUTES;
  return SaveSucceeded();
}

bool KeepAside(const fs::path& target, const fs::path& backup, bool* moved, unsigned long* error) {
  // The old file is moved aside rather than linked: a move fails exactly
  // where the rename over it would (a holder without delete sharing), so
  // nothing has been replaced yet when it does.
  if (!MoveFileExW(target.c_str(), backup.c_str(), MOVEFILE_WRITE_THROUGH)) {
    *error = GetLastError();
    return false;
  }
  *moved = true;
  return true;
}

bool MoveOver(const fs::path& from, const fs::path& to, unsigned long* error) {
  // Fails when another program holds `to` open without sharing delete
  // access; `to` then stays as it was.
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  *error = GetLastError();
  return false;
}

void RemoveQuietly(const fs::path& path) { DeleteFileW(path.c_str()); }

}  // namespace wavelode
