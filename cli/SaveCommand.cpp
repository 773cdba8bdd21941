// The save command: the format follows the output name exactly as the
// window's save does, and the file is only replaced once fully written.
#include "cli/SaveCommand.h"

#include "base/PathParts.h"
#include "base/Utf8Text.h"
#include "cli/ChosenSet.h"
#include "cli/TextReport.h"
#include "cli/WriteFiles.h"
#include "export/BankWriter.h"
#include "export/DumpWriter.h"
#include "export/FileBytes.h"
#include "export/SaveFormat.h"
#include "report/ExitStatus.h"

namespace wavelode {

int RunSave(const CliRequest& request, Console& console) {
  const std::string name = TerminalSafe(PathForDisplay(request.files.front()));
  const std::filesystem::path& output = request.output;
  const std::string outputName = TerminalSafe(PathForDisplay(output));

  ChosenSet set;
  int status = kExitError;
  if (!ChooseSet(request.files.front(), request, console, &set, &status)) return status;

  const Candidate& candidate = set.candidate;
  const SaveFormat format = SaveFormatForPath(output.native());
  if (!WriteFilesOrSay({FileToSave{output, FileBytes(candidate, format)}}, console))
    return kExitError;

  // The window's rule sends every other name to the dump; a user who meant
  // another format should learn of the export command.
  const auto extension = FileExtension(output.native());
  const bool bank = format == SaveFormat::kBank;
  if (!bank && extension != std::filesystem::path("dat").native()) {
    console.Error("note: " + outputName +
                  " got the raw 256-byte dump, as every name not ending in .fxb does; "
                  "'wavelode-cli export' writes other formats");
  }
  console.Out("saved rank " + std::to_string(set.rank) + " of " + name + " (offset " +
              std::to_string(candidate.position) + " (" + HexOffset(candidate.position) +
              "), score " + std::to_string(candidate.score) + ") to " + outputName + " as " +
              (bank ? "a preset bank, " + std::to_string(kBankFileSize)
                    : "a raw dump, " + std::to_string(kDumpFileSize)) +
              " bytes\n");
  return kExitFound;
}

}  // namespace wavelode
