// The Windows half of the source file: a handle read at explicit offsets
// (OVERLAPPED), so that no shared file position can go stale; or read
// forward when it is a pipe or a character device.
#include "files/SourceFile.h"

#include <windows.h>

#include <io.h>

#include <utility>

#include "files/SystemErrorText.h"
#include "report/SourceRefusal.h"
#include "search/ByteSource.h"

namespace wavelode {

namespace {

class HandleReader : public ForwardReader {
 public:
  explicit HandleReader(HANDLE handle) : handle_(handle) {}
  std::size_t ReadSome(std::uint8_t* out, std::size_t n, std::string* error) override {
    DWORD arrived = 0;
    if (ReadFile(handle_, out, static_cast<DWORD>(n), &arrived, nullptr)) return arrived;
    const DWORD code = GetLastError();
    // The writer closing its end is how a pipe ends.
    if (code != ERROR_BROKEN_PIPE && code != ERROR_HANDLE_EOF) *error = SystemErrorText(code);
    return 0;
  }

 private:
  HANDLE handle_;  // owned by the SourceFile
};

// Closes what was opened, though never the process's own standard input.
FileResult Refuse(HANDLE handle, bool borrowed, FileError kind, std::string why) {
  if (!borrowed) CloseHandle(handle);
  return FileFailed(kind, std::move(why));
}

}  // namespace

FileResult SourceFile::Open(const std::filesystem::path& path) {
  Close();
  // Sharing everything: other programs may go on writing, renaming or
  // deleting the file while it is searched.
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A folder refuses a plain open with "access denied", which would mislead.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool folder =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    return FileFailed(FileError::kCannotOpen, folder ? "Is a directory" : SystemErrorText(error),
                      path);
  }
  FileResult result = Adopt(reinterpret_cast<std::intptr_t>(handle));
  if (!result.ok()) result.path = path;
  return result;
}

FileResult SourceFile::OpenStandardInput() {
  Close();
  // Raw handle reads: no text-mode translation of the bytes. The handle is
  // the process's own (Wine's redirected handles refuse to be duplicated),
  // so closing the source leaves it open.
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  // Some hosts leave the standard handle unset but give the C library its own.
  if (input == nullptr || input == INVALID_HANDLE_VALUE)
    input = reinterpret_cast<HANDLE>(_get_osfhandle(0));
  if (input == nullptr || input == INVALID_HANDLE_VALUE) {
    return FileFailed(FileError::kCannotOpen,
                      SystemErrorText(input == nullptr ? ERROR_INVALID_HANDLE : GetLastError()));
  }
  borrowed_ = true;
  FileResult result = Adopt(reinterpret_cast<std::intptr_t>(input));
  borrowed_ = result.ok();
  return result;
}

FileResult SourceFile::Adopt(std::intptr_t opened) {
  const HANDLE handle = reinterpret_cast<HANDLE>(opened);
  std::int64_t size = 0;
  BY_HANDLE_FILE_INFORMATION info;
  LARGE_INTEGER measured;
  const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
  // Wine's stdin redirected from a file cannot be measured: read it forward.
  const bool measurable =
      disk && GetFileInformationByHandle(handle, &info) && GetFileSizeEx(handle, &measured);
  if (!measurable && (!disk || borrowed_)) {
    stream_ = std::make_unique<StreamWindow>(std::make_unique<HandleReader>(handle), kMaxSourceSize,
                                             SourceTooLargeText());
    size = kMaxSourceSize - 1;
  } else {
    if (!measurable) {
      return Refuse(handle, borrowed_, FileError::kCannotOpen, SystemErrorText(GetLastError()));
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      return Refuse(handle, borrowed_, FileError::kCannotOpen, "Is a directory");
    }
    size = measured.QuadPart;
  }
  if (size >= kMaxSourceSize)
    return Refuse(handle, borrowed_, FileError::kTooLarge, SourceTooLargeText());
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  size_ = size;
  return FileResult();
}

void SourceFile::CloseFile() {
  if (!borrowed_) CloseHandle(reinterpret_cast<HANDLE>(handle_));
  borrowed_ = false;
}

std::size_t SourceFile::ReadFileAt(std::int64_t offset, std::uint8_t* out, std::size_t n) {
  const HANDLE file = reinterpret_cast<HANDLE>(handle_);
  std::size_t done = 0;
  while (done < n) {
    const std::int64_t at = offset + static_cast<std::int64_t>(done);
    OVERLAPPED where = {};
    where.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(at) & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(at) >> 32);
    DWORD arrived = 0;
    const DWORD wanted = static_cast<DWORD>(n - done);
    if (!ReadFile(file, out + done, wanted, &arrived, &where)) {
      // Past the end ReadFile fails with ERROR_HANDLE_EOF: no error of the file.
      const DWORD error = GetLastError();
      if (error != ERROR_HANDLE_EOF) NoteReadError(SystemErrorText(error));
      break;
    }
    if (arrived == 0) break;
    done += arrived;
  }
  return done;
}

std::optional<std::int64_t> SourceFile::MeasureFile(std::string* reason) const {
  LARGE_INTEGER measured;
  if (!GetFileSizeEx(reinterpret_cast<HANDLE>(handle_), &measured)) {
    if (reason) *reason = SystemErrorText(GetLastError());
    return std::nullopt;
  }
  return measured.QuadPart;
}

}  // namespace wavelode
