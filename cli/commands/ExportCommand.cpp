// The export command: choose the format first (a wrong name costs no search),
// then the set, then write all of its files or none.
#include "cli/commands/ExportCommand.h"

#include "base/Utf8Text.h"
#include "cli/commands/ChosenSet.h"
#include "cli/commands/WriteFiles.h"
#include "export/ExportFiles.h"
#include "export/ExportFormat.h"
#include "report/ExitStatus.h"

namespace wavelode {

// Every failure returns before the "exported" line, so that line appears only once the files are
// written.
int RunExport(const CliRequest& request, Console& console) {
  const std::string outputName = TerminalSafe(PathForDisplay(request.outputFile));
  ExportFormat format = ExportFormat::kBank;
  // A format given by name wins, and the extension is then not looked at.
  const bool known = request.format.empty() ? ExportFormatForPath(request.outputFile, &format)
                                            : ExportFormatByName(request.format, &format);
  if (!known) {
    // The extension comes with its dot: "song.xyz" gives ".xyz", shown as 'xyz'. A size of 0 or 1
    // means there is nothing after a dot to show.
    const std::string extension = PathForDisplay(request.outputFile.extension());
    console.Error(
        outputName +
        (extension.size() > 1
             ? ": no format is called '" + TerminalSafe(extension.substr(1)) + "'; name one"
             : std::string(": the name has no extension; name a format")) +
        " with --format: " + ExportFormatList());
    return kExitError;
  }

  ChosenSet set;
  int status = kExitError;
  // ChooseSet has already printed the reason and set the status, so nothing is added here.
  if (!ChooseSet(request, console, &set, &status)) return status;

  // One set can become several files. They go to the writer in one call, not one by one, so that
  // they succeed or fail together.
  const std::vector<FileToSave> files = ExportFiles(set.candidate, format, request.outputFile);
  if (!WriteFilesOrSay(files, console)) return kExitError;

  console.Out("exported " + DescribeSet(SourceName(request.inputs.front()), set) + " as " +
              ExportFormatName(format) + ":\n");
  for (const FileToSave& file : files) {
    console.Out("  " + TerminalSafe(PathForDisplay(file.path)) + " (" +
                std::to_string(file.bytes.size()) + " bytes)\n");
  }
  return kExitFound;
}

// Starts with "; " because it continues an error message.
std::string WhatExportSaved(const CliRequest& request) {
  return "; the export to " + TerminalSafe(PathForDisplay(request.outputFile)) + " was saved";
}

}  // namespace wavelode
