// Folder walking on Windows, one folder listed and sorted at a time, so a
// large tree is never held whole. The system is given paths in the "\\?\"
// form, which MAX_PATH does not limit, so deep trees are walked; whatever
// still cannot be read is named with the system's reason.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Utf8Text.h"
#include "cli/input/InputWalk.h"
#include "files/SystemErrorText.h"

namespace wavelode {

namespace fs = std::filesystem;

namespace {

// The absolute "\\?\" form of `path`, in which the system takes the name as
// it is, without the MAX_PATH limit; `path` itself when it cannot be made.
std::wstring LongForm(const fs::path& path) {
  std::wstring given = path.native();
  std::replace(given.begin(), given.end(), L'/', L'\\');
  if (given.compare(0, 4, L"\\\\?\\") == 0 || given.compare(0, 4, L"\\\\.\\") == 0) return given;
  const DWORD size = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
  if (size == 0) return given;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(given.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return given;
  full.resize(length);
  if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// One folder being walked: its entries, sorted, and the next to examine.
struct Level {
  std::wstring systemPath;  // long form
  fs::path shown;           // as the user named it
  std::vector<std::wstring> names;
  std::size_t next = 0;
};

class FolderWalk {
 public:
  explicit FolderWalk(const InputVisitor& visit) : visit_(visit) {}

  void Run(const fs::path& root) {
    Enter(LongForm(root), root);
    while (!stack_.empty()) {
      Level& level = stack_.back();
      if (level.next == level.names.size()) {
        stack_.pop_back();
        continue;
      }
      const std::wstring name = level.names[level.next++];
      Examine(level.systemPath + L"\\" + name, level.shown / name);
    }
  }

 private:
  void Unread(const fs::path& shown, DWORD code, UnreadEntry kind) {
    const char* what =
        kind == UnreadEntry::kFolder ? "cannot read the folder: " : "cannot examine: ";
    visit_.unread(PathForDisplay(shown), what + SystemErrorText(code), kind);
  }

  // Lists the folder and makes it the current level.
  void Enter(const std::wstring& systemPath, const fs::path& shown) {
    Level level;
    level.systemPath = systemPath;
    level.shown = shown;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((systemPath + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
      Unread(shown, GetLastError(), UnreadEntry::kFolder);
      return;
    }
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") level.names.push_back(name);
    } while (FindNextFileW(search, &found));
    const DWORD error = GetLastError();
    FindClose(search);
    if (error != ERROR_NO_MORE_FILES) {
      Unread(shown, error, UnreadEntry::kFolder);
      return;
    }
    std::sort(level.names.begin(), level.names.end());
    stack_.push_back(std::move(level));
  }

  void Examine(const std::wstring& systemPath, const fs::path& shown) {
    WIN32_FILE_ATTRIBUTE_DATA own;
    if (!GetFileAttributesExW(systemPath.c_str(), GetFileExInfoStandard, &own)) {
      Unread(shown, GetLastError(), UnreadEntry::kEntry);
      return;
    }
    const bool link = (own.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (own.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // A link to a folder (or a junction) is left alone.
      if (!link) Enter(systemPath, shown);
      return;
    }
    // A link counts as what it points to.
    if (link) {
      HANDLE target =
          CreateFileW(systemPath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
      if (target == INVALID_HANDLE_VALUE) {
        Unread(shown, GetLastError(), UnreadEntry::kEntry);
        return;
      }
      BY_HANDLE_FILE_INFORMATION info;
      const bool known = GetFileInformationByHandle(target, &info) != 0;
      const DWORD error = GetLastError();
      CloseHandle(target);
      if (!known) {
        Unread(shown, error, UnreadEntry::kEntry);
        return;
      }
      if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return;
    }
    if (own.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) return;
    // The name as given where the system takes it, the long form where the
    // whole path is too long for that.
    const bool fits = systemPath.size() - 4 < MAX_PATH;
    const fs::path openable = fits ? shown : fs::path(systemPath);
    visit_.source(openable, PathForDisplay(shown));
  }

  const InputVisitor& visit_;
  std::vector<Level> stack_;
};

}  // namespace

void WalkFolder(const fs::path& folder, const InputVisitor& visit) {
  FolderWalk walk(visit);
  walk.Run(folder);
}

}  // namespace wavelode
