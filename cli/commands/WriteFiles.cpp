// The commands' writes: every file of a set or none, even when interrupted,
// and a failure said on stderr in the one form every command uses.
#include "cli/commands/WriteFiles.h"

#include "base/Utf8Text.h"
#include "files/Interrupts.h"
#include "files/SaveFile.h"

namespace wavelode {

void BeginWriting() {
  CatchInterrupts();
}

std::function<void()> SayWaiting(const std::filesystem::path& first, Console& console) {
  return [first, &console] {
    console.Error("waiting for another process that writes " + TerminalSafe(PathForDisplay(first)) +
                  " to finish");
  };
}

bool WriteFilesOrSay(const std::vector<FileToSave>& files, Console& console) {
  BeginWriting();
  const FileResult saved =
      SaveFiles(files, files.empty() ? WaitingNotice() : SayWaiting(files.front().path, console));
  if (saved.ok()) return true;
  if (saved.error == FileError::kInterrupted) return false;
  console.Error(TerminalSafe(PathForDisplay(saved.path)) +
                ": cannot write: " + (saved.reason.empty() ? "unknown error" : saved.reason));
  return false;
}

}  // namespace wavelode
