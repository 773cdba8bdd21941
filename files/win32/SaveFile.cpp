// Saving a candidate on Windows. The usual way: the whole file is written to
// a fresh temporary file beside the target (the file a link names, so the
// link stays a link) and moved over it once every write, the flush and the
// close have succeeded. A target with other hard links is rewritten in place
// instead, so that every name shows the new bytes; its old contents are
// first copied beside it so that a failure can put them back.
#include "files/SaveFile.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "base/Utf8Text.h"
#include "export/FileBytes.h"
#include "files/SaveFileParts.h"
#include "files/SystemErrorText.h"

namespace wavelode {

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

fs::path FolderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(L".");
}

std::string Shown(const fs::path& path) { return Utf8FromUtf16(path.native()); }

// The file that `path` names once links are followed, as the system reports
// it for the opened file; `path` itself when it does not exist or the system
// cannot say (GetFinalPathNameByHandleW is missing before Vista).
fs::path ResolveLinks(const fs::path& path) {
  using GetFinalPath = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);
  const auto get_final_path = reinterpret_cast<GetFinalPath>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetFinalPathNameByHandleW")));
  if (get_final_path == nullptr) return path;
  HANDLE file = CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return path;
  std::wstring final_path(32768, L'\0');
  const DWORD length = get_final_path(file, final_path.data(), static_cast<DWORD>(final_path.size()), 0);
  CloseHandle(file);
  if (length == 0 || length >= final_path.size()) return path;
  final_path.resize(length);
  // The reply is in the "\\?\" form: back to the ordinary one.
  if (final_path.compare(0, 8, L"\\\\?\\UNC\\") == 0) return L"\\\\" + final_path.substr(8);
  if (final_path.compare(0, 4, L"\\\\?\\") == 0) return final_path.substr(4);
  return final_path;
}

bool ProcessHasEnded(std::uint64_t process) {
  HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(process));
  if (handle == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  const bool ended = WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
  CloseHandle(handle);
  return ended;
}

std::int64_t FileTimeSeconds(const FILETIME& time) {
  return static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime) / 10000000u);
}

// Removes the temporary files that saves killed part way left in `folder`.
void RemoveStaleTemps(const fs::path& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder / L".*.wavelode-tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  FILETIME now_time;
  GetSystemTimeAsFileTime(&now_time);
  const std::int64_t now = FileTimeSeconds(now_time);
  do {
    const std::optional<std::uint64_t> process = TempNameProcess(std::wstring(found.cFileName));
    if (!process || (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
        now - FileTimeSeconds(found.ftLastWriteTime) < kStaleTempSeconds || !ProcessHasEnded(*process)) {
      continue;
    }
    DeleteFileW((folder / found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

bool WriteAll(HANDLE file, const Bytes& bytes, DWORD* error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr)) {
      *error = GetLastError();
      return false;
    }
    if (written == 0) {
      *error = ERROR_DISK_FULL;
      return false;
    }
    done += written;
  }
  return true;
}

// Writes `bytes` at the start of `file` and cuts the file to their length.
bool Overwrite(HANDLE file, const Bytes& bytes, DWORD* error) {
  if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER || !SetEndOfFile(file) ||
      !WriteAll(file, bytes, error) || !SetEndOfFile(file) || !FlushFileBuffers(file)) {
    if (*error == 0) *error = GetLastError();
    return false;
  }
  return true;
}

// Creates a new file named by `make_name` beside `target`.
template <class MakeName>
HANDLE CreateBeside(const fs::path& target, MakeName make_name, DWORD attributes, fs::path* created, DWORD* error) {
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    *created = FolderOf(target) / make_name(target.filename().wstring(), GetCurrentProcessId(), attempt);
    HANDLE file = CreateFileW(created->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    *error = GetLastError();
    if (*error != ERROR_FILE_EXISTS && *error != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
  }
  *error = ERROR_FILE_EXISTS;
  return INVALID_HANDLE_VALUE;
}

SaveResult Discard(HANDLE file, const fs::path& temp, DWORD error) {
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  DeleteFileW(temp.c_str());
  return SaveFailed(error);
}

std::optional<Bytes> ReadWhole(HANDLE file, DWORD* error) {
  Bytes bytes;
  std::uint8_t chunk[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
      *error = GetLastError();
      return std::nullopt;
    }
    if (got == 0) return bytes;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
}

// The rewrite in place, through whatever link `target` is.
SaveResult RewriteInPlace(const fs::path& target, const Bytes& bytes) {
  DWORD error = 0;
  HANDLE file = CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return SaveFailed(GetLastError());
  const std::optional<Bytes> old_bytes = ReadWhole(file, &error);
  if (!old_bytes) {
    CloseHandle(file);
    return SaveFailed(LeftAsItWasText(SystemErrorText(error)));
  }
  fs::path backup;
  HANDLE copy = CreateBeside(target, BackupName<wchar_t>, FILE_ATTRIBUTE_NORMAL, &backup, &error);
  if (copy == INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return SaveFailed(NoTempFileText(Shown(FolderOf(target)), SystemErrorText(error)));
  }
  if (!WriteAll(copy, *old_bytes, &error) || !FlushFileBuffers(copy)) {
    if (error == 0) error = GetLastError();
    CloseHandle(file);
    Discard(copy, backup, error);
    return SaveFailed(LeftAsItWasText(SystemErrorText(error)));
  }
  CloseHandle(copy);
  if (Overwrite(file, bytes, &error)) {
    CloseHandle(file);
    DeleteFileW(backup.c_str());
    return SaveSucceeded();
  }
  DWORD undo_error = 0;
  const bool undone = Overwrite(file, *old_bytes, &undo_error);
  CloseHandle(file);
  if (!undone) return SaveFailed(OldContentsKeptText(SystemErrorText(error), Shown(backup)));
  DeleteFileW(backup.c_str());
  return SaveFailed(LeftAsItWasText(SystemErrorText(error)));
}

SaveResult ReplaceByMove(const fs::path& target, const Bytes& bytes) {
  fs::path temp;
  DWORD error = 0;
  HANDLE file = CreateBeside(target, TempName<wchar_t>, FILE_ATTRIBUTE_HIDDEN, &temp, &error);
  if (file == INVALID_HANDLE_VALUE) return SaveFailed(NoTempFileText(Shown(FolderOf(target)), SystemErrorText(error)));
  if (!WriteAll(file, bytes, &error)) return Discard(file, temp, error);
  if (!FlushFileBuffers(file)) return Discard(file, temp, GetLastError());
  if (!CloseHandle(file)) return Discard(INVALID_HANDLE_VALUE, temp, GetLastError());
  // The saved file is an ordinary one, not hidden like the temporary file.
  SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
  // Fails when another program holds the target open without sharing
  // delete access; the target then stays as it was.
  if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return Discard(INVALID_HANDLE_VALUE, temp, GetLastError());
  }
  return SaveSucceeded();
}

}  // namespace

SaveResult SaveCandidate(const fs::path& path, const Candidate& candidate, SaveFormat format) {
  const std::wstring device = ReservedDeviceName(path.filename().wstring());
  if (!device.empty()) return SaveFailed(NotARegularFileText("the device " + Utf8FromUtf16(device)));

  const fs::path target = ResolveLinks(path);
  bool in_place = false;
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return SaveFailed(NotARegularFileText("a directory"));
    if (attributes & FILE_ATTRIBUTE_READONLY) return SaveFailed(ERROR_ACCESS_DENIED);
    // An existing target must be writable as it stands (not locked), as it
    // would have to be if it were opened and rewritten in place.
    HANDLE probe = CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return SaveFailed(GetLastError());
    const DWORD type = GetFileType(probe);
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(probe, &info) != 0;
    CloseHandle(probe);
    if (type != FILE_TYPE_DISK) return SaveFailed(NotARegularFileText("a device"));
    in_place = known && info.nNumberOfLinks > 1;
  }
  RemoveStaleTemps(FolderOf(target));
  const Bytes bytes = FileBytes(candidate, format);
  return in_place ? RewriteInPlace(target, bytes) : ReplaceByMove(target, bytes);
}

}  // namespace wavelode
