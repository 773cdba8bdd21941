// The save's steps on Windows. The usual way: the whole file is written to a
// fresh temporary file beside the target (the file a link names, so the link
// stays a link) and moved over it once every write, the flush and the close
// have succeeded; in a set, an old target is kept aside (a second link, or
// moved where the volume has no links) until every file is in place. A
// target with other hard links is rewritten in place instead, so that every
// name shows the new bytes; its old contents are first copied beside it so
// that a failure can put them back.
#include "files/SaveFileSteps.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "base/Utf8Text.h"
#include "files/Interrupts.h"
#include "files/SaveFileParts.h"
#include "files/SystemErrorText.h"
#include "files/win32/StepPause.h"

namespace wavelode {

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

fs::path FolderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(L".");
}

std::string Shown(const fs::path& path) {
  return Utf8FromUtf16(path.native());
}

// The file that `path` names once links are followed, as the system reports
// it for the opened file; `path` itself when it does not exist or the system
// cannot say (GetFinalPathNameByHandleW is missing before Vista).
fs::path ResolveLinks(const fs::path& path) {
  using GetFinalPath = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);
  const auto getFinalPath = reinterpret_cast<GetFinalPath>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetFinalPathNameByHandleW")));
  if (getFinalPath == nullptr) return path;
  HANDLE file = CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return path;
  std::wstring finalPath(32768, L'\0');
  const DWORD length =
      getFinalPath(file, finalPath.data(), static_cast<DWORD>(finalPath.size()), 0);
  CloseHandle(file);
  if (length == 0 || length >= finalPath.size()) return path;
  finalPath.resize(length);
  // The reply is in the "\\?\" form: back to the ordinary one.
  if (finalPath.compare(0, 8, L"\\\\?\\UNC\\") == 0) return L"\\\\" + finalPath.substr(8);
  if (finalPath.compare(0, 4, L"\\\\?\\") == 0) return finalPath.substr(4);
  return finalPath;
}

bool ProcessHasEnded(std::uint64_t process) {
  HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(process));
  if (handle == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  const bool ended = WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
  CloseHandle(handle);
  return ended;
}

std::int64_t FileTimeSeconds(const FILETIME& time) {
  return static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime) /
                                   10000000u);
}

// Removes the temporary files that saves killed part way left in `folder`.
void RemoveStaleTemps(const fs::path& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder / L".*.wavelode-tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  FILETIME nowTime;
  GetSystemTimeAsFileTime(&nowTime);
  const std::int64_t now = FileTimeSeconds(nowTime);
  do {
    const std::optional<std::uint64_t> process = TempNameProcess(std::wstring(found.cFileName));
    if (!process ||
        (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
        now - FileTimeSeconds(found.ftLastWriteTime) < kStaleTempSeconds ||
        !ProcessHasEnded(*process)) {
      continue;
    }
    PauseBeforeStep();
    DeleteFileW((folder / found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

bool WriteAll(HANDLE file, const Bytes& bytes, DWORD* error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    PauseBeforeStep();
    if (!WriteFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written,
                   nullptr)) {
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

bool Flush(HANDLE file) {
  PauseBeforeStep();
  return FlushFileBuffers(file) != 0;
}

bool Close(HANDLE file) {
  PauseBeforeStep();
  return CloseHandle(file) != 0;
}

bool CutHere(HANDLE file) {
  PauseBeforeStep();
  return SetEndOfFile(file) != 0;
}

bool Delete(const fs::path& path) {
  PauseBeforeStep();
  return DeleteFileW(path.c_str()) != 0;
}

bool Move(const fs::path& from, const fs::path& to, DWORD flags) {
  PauseBeforeStep();
  return MoveFileExW(from.c_str(), to.c_str(), flags) != 0;
}

// Writes `bytes` at the start of `file` and cuts the file to their length.
bool OverwriteHandle(HANDLE file, const Bytes& bytes, DWORD* error) {
  if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER || !CutHere(file) ||
      !WriteAll(file, bytes, error) || !CutHere(file) || !Flush(file)) {
    if (*error == 0) *error = GetLastError();
    return false;
  }
  return true;
}

// Creates a new file named by `makeName` beside `target`.
template <class MakeName>
HANDLE CreateBeside(const fs::path& target, MakeName makeName, DWORD attributes,
                    const NoteMade& note, fs::path* created, DWORD* error) {
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    *created =
        FolderOf(target) / makeName(target.filename().wstring(), GetCurrentProcessId(), attempt);
    note(*created);
    PauseBeforeStep();
    HANDLE file =
        CreateFileW(created->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    *error = GetLastError();
    if (*error != ERROR_FILE_EXISTS && *error != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
  }
  *error = ERROR_FILE_EXISTS;
  return INVALID_HANDLE_VALUE;
}

// Closes and removes a file the save made; hands back `error`.
DWORD Discard(HANDLE file, const fs::path& made, DWORD error) {
  if (file != INVALID_HANDLE_VALUE) Close(file);
  Delete(made);
  return error;
}

std::optional<Bytes> ReadWhole(const fs::path& path, DWORD* error) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = GetLastError();
    return std::nullopt;
  }
  Bytes bytes;
  std::uint8_t chunk[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
      *error = GetLastError();
      CloseHandle(file);
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  CloseHandle(file);
  return bytes;
}

// Copies the old contents of `target` beside it, for a rewrite in place.
FileResult StageInPlace(const fs::path& target, const NoteMade& note, StagedFile* staged) {
  DWORD error = 0;
  std::optional<Bytes> oldBytes = ReadWhole(target, &error);
  if (!oldBytes) return SaveFailed(LeftAsItWasText(SystemErrorText(error)));
  fs::path backup;
  HANDLE copy =
      CreateBeside(target, BackupName<wchar_t>, FILE_ATTRIBUTE_NORMAL, note, &backup, &error);
  if (copy == INVALID_HANDLE_VALUE)
    return SaveFailed(NoTempFileText(Shown(FolderOf(target)), SystemErrorText(error)));
  if (!WriteAll(copy, *oldBytes, &error) || !Flush(copy)) {
    if (error == 0) error = GetLastError();
    return SaveFailed(LeftAsItWasText(SystemErrorText(Discard(copy, backup, error))));
  }
  if (!Close(copy)) {
    return SaveFailed(
        LeftAsItWasText(SystemErrorText(Discard(INVALID_HANDLE_VALUE, backup, GetLastError()))));
  }
  staged->inPlace = true;
  staged->backup = backup;
  staged->oldBytes = std::move(*oldBytes);
  return FileResult();
}

// Writes the temporary copy that will be moved over the target.
FileResult StageTemp(const fs::path& target, const Bytes& bytes, const NoteMade& note,
                     fs::path* made) {
  fs::path temp;
  DWORD error = 0;
  HANDLE file = CreateBeside(target, TempName<wchar_t>, FILE_ATTRIBUTE_HIDDEN, note, &temp, &error);
  if (file == INVALID_HANDLE_VALUE)
    return SaveFailed(NoTempFileText(Shown(FolderOf(target)), SystemErrorText(error)));
  if (!WriteAll(file, bytes, &error)) return SaveFailed(Discard(file, temp, error));
  if (!Flush(file)) return SaveFailed(Discard(file, temp, GetLastError()));
  if (!Close(file)) return SaveFailed(Discard(INVALID_HANDLE_VALUE, temp, GetLastError()));
  // The saved file is an ordinary one, not hidden like the temporary file.
  PauseBeforeStep();
  SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
  *made = temp;
  return FileResult();
}

}  // namespace

FileResult StageFile(const FileToSave& file, const NoteMade& note, StagedFile* staged) {
  const std::wstring device = ReservedDeviceName(file.path.filename().wstring());
  if (!device.empty())
    return SaveFailed(NotARegularFileText("the device " + Utf8FromUtf16(device)));

  const fs::path target = ResolveLinks(file.path);
  bool inPlace = false;
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
      return SaveFailed(NotARegularFileText("a directory"));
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
    inPlace = known && info.nNumberOfLinks > 1;
  }
  RemoveStaleTemps(FolderOf(target));
  staged->target = target;
  staged->targetExisted = attributes != INVALID_FILE_ATTRIBUTES;
  staged->bytes = &file.bytes;
  return inPlace ? StageInPlace(target, note, staged)
                 : StageTemp(target, file.bytes, note, &staged->temp);
}

FileResult WriteNewTemp(const fs::path& target, const Bytes& bytes, const NoteMade& note,
                        fs::path* temp) {
  RemoveStaleTemps(FolderOf(target));
  return StageTemp(target, bytes, note, temp);
}

FileResult ClaimName(const fs::path& temp, const fs::path& name) {
  // Without MOVEFILE_REPLACE_EXISTING the move fails on a taken name.
  if (Move(temp, name, MOVEFILE_WRITE_THROUGH)) return FileResult();
  const DWORD error = GetLastError();
  return FileFailed(error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS
                        ? FileError::kExists
                        : FileError::kCannotWrite,
                    SystemErrorText(error));
}

bool KeepAside(const fs::path& target, const NoteMade& note, fs::path* backup, bool* moved,
               unsigned long* error) {
  // A second link keeps the old file under its name until the new one is
  // moved over it, so a process killed in between leaves no name empty.
  // Where the volume has no links (FAT), the old file is moved aside.
  // A holder of the target without delete sharing would make the move over
  // it fail and the link impossible to remove: refused here, as it would be
  // by the move aside, before anything changed.
  HANDLE deletable = CreateFileW(target.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (deletable == INVALID_HANDLE_VALUE) {
    *error = GetLastError();
    return false;
  }
  CloseHandle(deletable);
  bool can_link = true;
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    *backup = FolderOf(target) /
              BackupName<wchar_t>(target.filename().wstring(), GetCurrentProcessId(), attempt);
    note(*backup);
    if (can_link) {
      PauseBeforeStep();
      if (CreateHardLinkW(backup->c_str(), target.c_str(), nullptr)) {
        *moved = false;
        return true;
      }
      *error = GetLastError();
      if (*error == ERROR_FILE_EXISTS || *error == ERROR_ALREADY_EXISTS) continue;
      if (*error != ERROR_INVALID_FUNCTION && *error != ERROR_NOT_SUPPORTED) return false;
      can_link = false;
    }
    if (Move(target, *backup, MOVEFILE_WRITE_THROUGH)) {
      *moved = true;
      return true;
    }
    *error = GetLastError();
    if (*error != ERROR_FILE_EXISTS && *error != ERROR_ALREADY_EXISTS) return false;
  }
  *error = ERROR_FILE_EXISTS;
  return false;
}

bool MoveOver(const fs::path& from, const fs::path& to, unsigned long* error) {
  // Fails when another program holds `to` open without sharing delete
  // access; `to` then stays as it was.
  if (Move(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  *error = GetLastError();
  return false;
}

bool Overwrite(const fs::path& target, const Bytes& bytes, unsigned long* error) {
  HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = GetLastError();
    return false;
  }
  DWORD code = 0;
  const bool written = OverwriteHandle(file, bytes, &code);
  if (!Close(file) && written) code = GetLastError();
  if (code == 0) return true;
  *error = code;
  return false;
}

std::string ShownPath(const fs::path& path) {
  return Shown(path);
}

void RemoveQuietly(const fs::path& path) {
  Delete(path);
}

bool NameTaken(const fs::path& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool OwnFile(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

std::optional<Bytes> ReadWholeFile(const fs::path& path) {
  DWORD error = 0;
  return ReadWhole(path, &error);
}

std::vector<fs::path> HiddenFilesIn(const fs::path& folder, const char* ending) {
  std::vector<fs::path> foundFiles;
  WIN32_FIND_DATAW found;
  std::wstring pattern = L".*";
  for (const char* c = ending; *c != '\0'; ++c) pattern += static_cast<wchar_t>(*c);  // ASCII
  HANDLE search = FindFirstFileW((folder / pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return foundFiles;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      foundFiles.push_back(folder / found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return foundFiles;
}

SetLock::Outcome SetLock::Take(const fs::path& path, bool wait,
                               const std::function<void()>& waiting, unsigned long* error) {
  Release();
  const DWORD started = GetTickCount();
  bool said = false;
  for (;;) {
    // Delete on close: the file goes with the last handle, a killed
    // holder's included, and is never shared once it is gone.
    PauseBeforeStep();
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      OVERLAPPED whole = {};
      PauseBeforeStep();
      if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        handle_ = reinterpret_cast<std::intptr_t>(file);
        path_ = path;
        return Outcome::kTaken;
      }
      const DWORD lockError = GetLastError();
      CloseHandle(file);
      if (lockError != ERROR_LOCK_VIOLATION && lockError != ERROR_IO_PENDING) {
        *error = lockError;
        return Outcome::kFailed;
      }
    } else if (GetLastError() != ERROR_ACCESS_DENIED && GetLastError() != ERROR_SHARING_VIOLATION) {
      // Access is denied while the last holder's file is being deleted.
      *error = GetLastError();
      return Outcome::kFailed;
    }
    if (!wait) return Outcome::kBusy;
    if (InterruptSignal() != 0) return Outcome::kInterrupted;
    if (!said && GetTickCount() - started >= kLockPatienceSeconds * 1000u) {
      said = true;
      if (waiting) waiting();
    }
    Sleep(20);
  }
}

void SetLock::Release() {
  if (handle_ == -1) return;
  Close(reinterpret_cast<HANDLE>(handle_));
  handle_ = -1;
}

bool StepLog::Open(const fs::path& path, unsigned long* error) {
  Close();
  PauseBeforeStep();
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = GetLastError();
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  path_ = path;
  return true;
}

bool StepLog::Append(const std::string& text, bool flush, unsigned long* error) {
  HANDLE file = reinterpret_cast<HANDLE>(handle_);
  DWORD code = 0;
  if (!WriteAll(file, Bytes(text.begin(), text.end()), &code) ||
      (flush && !Flush(file) && (code = GetLastError()) != 0)) {
    *error = code;
    return false;
  }
  return true;
}

void StepLog::Remove() {
  if (handle_ == -1) return;
  Close();
  Delete(path_);
}

void StepLog::Close() {
  if (handle_ != -1) wavelode::Close(reinterpret_cast<HANDLE>(handle_));
  handle_ = -1;
}

}  // namespace wavelode
