// Saving through export/SaveFile, so that no command can leave a half-written
// file or half a set of files.
#include "cli/WriteFiles.h"

#include "base/Utf8Text.h"
#include "files/SaveFile.h"

namespace wavelode {

bool WriteFilesOrSay(const std::vector<FileToSave>& files, Console& console) {
  const FileResult saved = SaveFiles(files);
  if (saved.ok()) return true;
  console.Error(TerminalSafe(PathForDisplay(saved.path)) +
                ": cannot write: " + (saved.reason.empty() ? "unknown error" : saved.reason));
  return false;
}

}  // namespace wavelode
