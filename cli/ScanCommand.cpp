// The scan command: one candidate table, reused for every file, and each
// file's report written as soon as its search ends.
#include "cli/ScanCommand.h"

#include <memory>

#include "base/Utf8Text.h"
#include "cli/FileSearch.h"
#include "cli/JsonReport.h"
#include "cli/ScanSheets.h"
#include "cli/TextReport.h"
#include "report/ExitStatus.h"

namespace wavelode {

int RunScan(const std::vector<std::filesystem::path>& files, bool json,
            const std::filesystem::path& svgFolder, Console& console) {
  ScanSheets sheets(svgFolder);
  if (!svgFolder.empty() && !sheets.Prepare(console)) return kExitError;
  // About 0.8 MB: too big for the stack, and allocated once for all files.
  auto table = std::make_unique<CandidateTable>();
  bool anyFound = false;
  bool anyError = false;
  bool anyTextReport = false;

  if (json) console.Out(kJsonDocumentStart);
  for (std::size_t i = 0; i < files.size(); ++i) {
    // JSON escapes the name itself; everywhere else it is shown terminal-safe.
    const std::string name = PathForDisplay(files[i]);
    const std::string shown = TerminalSafe(name);
    const FileSearchResult result = SearchFile(files[i], shown, *table, console);
    if (json && i != 0) console.Out(kJsonEntrySeparator);
    if (!result.ok) {
      anyError = true;
      if (json) console.Out(JsonFileError(name, result.reason));
      console.Error(shown + ": " + result.reason);
      continue;
    }
    if (table->count > 0) anyFound = true;
    if (!svgFolder.empty() && table->count > 0 && !sheets.Write(files[i], name, *table, console))
      anyError = true;
    if (json) {
      console.Out(JsonFileEntry(name, result.size, *table));
    } else {
      // A blank line between reports, none before the first.
      if (anyTextReport) console.Out("\n");
      console.Out(FormatTextReport(shown, result.size, *table));
      anyTextReport = true;
    }
  }
  if (json) console.Out(kJsonDocumentEnd);

  if (anyError) return kExitError;
  return anyFound ? kExitFound : kExitNoneFound;
}

}  // namespace wavelode
