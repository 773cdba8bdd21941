// Folder walking on Windows with std::filesystem, one folder listed and
// sorted at a time, so a large tree is never held whole.
#include <algorithm>

#include "base/Utf8Text.h"
#include "cli/input/InputWalk.h"

namespace wavelode {

namespace fs = std::filesystem;

void WalkFolder(const fs::path& folder, const InputVisitor& visit) {
  std::error_code error;
  fs::directory_iterator it(folder, error);
  std::vector<fs::path> entries;
  for (; !error && it != fs::directory_iterator(); it.increment(error))
    entries.push_back(it->path());
  if (error) {
    visit.unread(PathForDisplay(folder), error.message(), UnreadEntry::kFolder);
    return;
  }
  std::sort(entries.begin(), entries.end());
  for (const fs::path& entry : entries) {
    std::error_code statusError;
    const fs::file_status own = fs::symlink_status(entry, statusError);
    if (statusError) {
      visit.unread(PathForDisplay(entry), statusError.message(), UnreadEntry::kEntry);
      continue;
    }
    if (fs::is_directory(own)) {
      WalkFolder(entry, visit);
      continue;
    }
    // A link counts as what it points to; one to a folder is left alone.
    const fs::file_status target = fs::is_symlink(own) ? fs::status(entry, statusError) : own;
    if (statusError) {
      visit.unread(PathForDisplay(entry), statusError.message(), UnreadEntry::kEntry);
      continue;
    }
    if (fs::is_regular_file(target)) visit.source(entry, PathForDisplay(entry));
  }
}

}  // namespace wavelode
