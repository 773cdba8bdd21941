// Folder walking with std::filesystem, one folder listed and sorted at a
// time, so a large tree is never held whole.
#include "cli/InputWalk.h"

#include <algorithm>

#include "base/Utf8Text.h"

namespace wavelode {

namespace fs = std::filesystem;

namespace {

void WalkFolder(const fs::path& folder, const InputVisitor& visit) {
  std::error_code error;
  fs::directory_iterator it(folder, error);
  std::vector<fs::path> entries;
  for (; !error && it != fs::directory_iterator(); it.increment(error))
    entries.push_back(it->path());
  if (error) {
    visit.error(PathForDisplay(folder), error.message());
    return;
  }
  std::sort(entries.begin(), entries.end());
  for (const fs::path& entry : entries) {
    std::error_code statusError;
    const fs::file_status own = fs::symlink_status(entry, statusError);
    if (fs::is_directory(own)) {
      WalkFolder(entry, visit);
      continue;
    }
    // A link counts as what it points to; one to a folder is left alone.
    const fs::file_status target = fs::is_symlink(own) ? fs::status(entry, statusError) : own;
    if (fs::is_regular_file(target)) visit.source(entry, PathForDisplay(entry));
  }
}

}  // namespace

bool IsStandardInput(const fs::path& input) {
  return input.native().size() == 1 && input.native()[0] == '-';
}

void WalkInputs(const std::vector<fs::path>& inputs, bool recursive, const InputVisitor& visit) {
  for (const fs::path& input : inputs) {
    if (IsStandardInput(input)) {
      visit.source(input, kStdinName);
      continue;
    }
    std::error_code error;
    if (recursive && fs::is_directory(input, error)) {
      WalkFolder(input, visit);
    } else {
      visit.source(input, PathForDisplay(input));
    }
  }
}

}  // namespace wavelode
