// The save command: the format follows the output name exactly as the
// window's save does, and the file is only replaced once fully written.
#include "cli/SaveCommand.h"

#include <memory>

#include "base/Utf8Text.h"
#include "cli/FileSearch.h"
#include "cli/TextReport.h"
#include "export/BankWriter.h"
#include "export/DumpWriter.h"
#include "export/SaveFormat.h"
#include "files/SaveFile.h"
#include "report/ExitStatus.h"

namespace wavelode {

int RunSave(const std::filesystem::path& file, int rank, const std::filesystem::path& output, Console& console) {
  const std::string name = TerminalSafe(PathForDisplay(file));
  const std::string outputName = TerminalSafe(PathForDisplay(output));
  auto table = std::make_unique<CandidateTable>();

  const FileSearchResult result = SearchFile(file, name, *table, console);
  if (!result.ok) {
    console.Error(name + ": " + result.reason);
    return kExitError;
  }
  if (table->count == 0) {
    console.Error(name + ": no candidates, nothing to save");
    return kExitNoneFound;
  }
  if (rank > table->count) {
    console.Error("rank " + std::to_string(rank) + " out of range: " + name + " has " +
                  std::to_string(table->count) + (table->count == 1 ? " candidate" : " candidates"));
    return kExitError;
  }

  const Candidate& candidate = table->entries[rank - 1];
  const SaveFormat format = SaveFormatForPath(output.native());
  const SaveResult saved = SaveCandidate(output, candidate, format);
  if (!saved.ok) {
    console.Error(outputName + ": cannot write: " + (saved.reason.empty() ? "unknown error" : saved.reason));
    return kExitError;
  }
  const bool bank = format == SaveFormat::kBank;
  console.Out("saved rank " + std::to_string(rank) + " of " + name + " (offset " +
              std::to_string(candidate.position) + " (" + HexOffset(candidate.position) + "), score " +
              std::to_string(candidate.score) + ") to " + outputName + " as " +
              (bank ? "a preset bank, " + std::to_string(kBankFileSize)
                    : "a raw dump, " + std::to_string(kDumpFileSize)) +
              " bytes\n");
  return kExitFound;
}

}  // namespace wavelode
