// The Windows half of the source file: a handle read at explicit offsets
// (OVERLAPPED), so that no shared file position can go stale.
#include "files/SourceFile.h"

#include <windows.h>

#include "files/SystemErrorText.h"
#include "report/SourceRefusal.h"
#include "search/WaveSearch.h"

namespace wavelode {

SourceFile::~SourceFile() { Close(); }

SourceError SourceFile::Open(const std::filesystem::path& path, std::string* reason) {
  Close();
  // Sharing writes too: the user may well search a file another program has open.
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A folder refuses a plain open with "access denied", which would mislead.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      if (reason) *reason = "Is a directory";
    } else if (reason) {
      *reason = SystemErrorText(error);
    }
    return SourceError::kCannotOpen;
  }
  BY_HANDLE_FILE_INFORMATION info;
  LARGE_INTEGER size;
  if (!GetFileInformationByHandle(handle, &info) || !GetFileSizeEx(handle, &size)) {
    if (reason) *reason = SystemErrorText(GetLastError());
    CloseHandle(handle);
    return SourceError::kCannotOpen;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    if (reason) *reason = "Is a directory";
    CloseHandle(handle);
    return SourceError::kCannotOpen;
  }
  if (size.QuadPart >= kMaxSourceSize) {
    if (reason) *reason = SourceTooLargeText();
    CloseHandle(handle);
    return SourceError::kTooLarge;
  }
  handle_ = reinterpret_cast<std::intptr_t>(handle);
  size_ = size.QuadPart;
  return SourceError::kNone;
}

void SourceFile::Close() {
  if (handle_ != kClosed) CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = kClosed;
  size_ = 0;
}

std::size_t SourceFile::ReadAt(std::int64_t offset, std::uint8_t* out, std::size_t n) {
  if (handle_ == kClosed || offset < 0) return 0;
  const HANDLE file = reinterpret_cast<HANDLE>(handle_);
  std::size_t done = 0;
  while (done < n) {
    const std::int64_t at = offset + static_cast<std::int64_t>(done);
    OVERLAPPED where = {};
    where.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(at) & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(at) >> 32);
    DWORD arrived = 0;
    const DWORD wanted = static_cast<DWORD>(n - done);
    // Past the end ReadFile fails with ERROR_HANDLE_EOF or reads nothing.
    if (!ReadFile(file, out + done, wanted, &arrived, &where) ||
        arrived == 0) {
      break;
    }
    done += arrived;
  }
  return done;
}

}  // namespace wavelode
