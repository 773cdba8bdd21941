// The repair command: the saves' own roll-back, run on a folder by hand.
#include "cli/commands/RepairCommand.h"

#include <string>
#include <system_error>

#include "base/Utf8Text.h"
#include "files/SaveFile.h"
#include "report/ExitStatus.h"

namespace wavelode {

int RunRepair(const CliRequest& request, Console& console) {
  const std::filesystem::path folder = request.inputs.front();
  const std::string shown = TerminalSafe(PathForDisplay(folder));
  std::error_code error;
  // With an error code the test does not throw; a path that is missing or cannot be examined gets
  // the same message as a plain file.
  if (!std::filesystem::is_directory(folder, error)) {
    console.Error(shown + ": not a folder");
    return kExitError;
  }
  const RepairOutcome outcome = RepairFolder(folder);
  for (const FileResult& failed : outcome.failed) {
    console.Error(TerminalSafe(PathForDisplay(failed.path)) + ": cannot repair: " + failed.reason);
  }
  // The summary is printed even after failures. One repaired and two busy gives "1 killed save
  // repaired, 2 still running".
  console.Out(shown + ": " + std::to_string(outcome.repaired) + " killed save" +
              (outcome.repaired == 1 ? "" : "s") + " repaired" +
              (outcome.busy > 0 ? ", " + std::to_string(outcome.busy) + " still running" : "") +
              "\n");
  // Saves still running do not affect the status; only failed repairs do.
  return outcome.failed.empty() ? kExitFound : kExitError;
}

}  // namespace wavelode
