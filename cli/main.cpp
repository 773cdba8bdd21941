// Entry point of wavelode-cli: reads the arguments in the platform's own
// form (wide on Windows, so any file name works) and runs the command.
#include <string>
#include <vector>

#include "base/Utf8Text.h"
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/ExportCommand.h"
#include "cli/HelpText.h"
#include "cli/ListenCommand.h"
#include "cli/SaveCommand.h"
#include "cli/ScanCommand.h"
#include "cli/ShowCommand.h"
#include "cli/Version.h"
#include "files/Interrupts.h"
#include "files/SaveFile.h"
#include "report/ExitStatus.h"

namespace wavelode {
namespace {

// When the report could not be written, what the command did save all the
// same, so that the error is not read as a failed save.
std::string WhatWasSaved(const CliRequest& request, int status) {
  if (status != kExitFound) return "";
  const std::string output = TerminalSafe(PathForDisplay(request.outputFile));
  switch (request.command) {
    case CliCommand::kSave:
      return request.outputFile.empty()
                 ? "; " + TerminalSafe(PathForDisplay(request.outputDirectory)) +
                       ": every set was saved there"
                 : "; " + output + " was saved";
    case CliCommand::kExport:
      return "; the export to " + output + " was saved";
    case CliCommand::kListen:
      return "; " + output + " was saved";
    default:
      return "";
  }
}

// The repair command: the journals of killed saves in one folder.
int RunRepair(const CliRequest& request, Console& console) {
  const std::filesystem::path folder = request.inputs.front();
  const std::string shown = TerminalSafe(PathForDisplay(folder));
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    console.Error(shown + ": not a folder");
    return kExitError;
  }
  const RepairOutcome outcome = RepairFolder(folder);
  for (const FileResult& failed : outcome.failed) {
    console.Error(TerminalSafe(PathForDisplay(failed.path)) + ": cannot repair: " + failed.reason);
  }
  console.Out(shown + ": " + std::to_string(outcome.repaired) + " killed save" +
              (outcome.repaired == 1 ? "" : "s") + " repaired" +
              (outcome.busy > 0 ? ", " + std::to_string(outcome.busy) + " still running" : "") +
              "\n");
  return outcome.failed.empty() ? kExitFound : kExitError;
}

// The status of a program stopped by an interrupt: as a shell reports a
// process killed by the signal; on Windows, the error status.
int InterruptedStatus(int signal_number) {
#ifdef _WIN32
  static_cast<void>(signal_number);
  return kExitError;
#else
  return 128 + signal_number;
#endif
}

int RunCli(const std::vector<NativeArg>& args) {
  Console console;
  const CliRequest request = ParseCommandLine(args);
  int status = kExitError;
  switch (request.command) {
    case CliCommand::kHelp:
      console.Out(request.helpTopic.empty() ? UsageText() : CommandHelp(request.helpTopic));
      status = kExitFound;
      break;
    case CliCommand::kVersion:
      console.Out("wavelode-cli " + std::string(ToolVersion()) + "\n");
      status = kExitFound;
      break;
    case CliCommand::kUsageError:
      console.Error(TerminalSafe(request.error));
      console.Err(request.helpTopic.empty() ? "Try 'wavelode-cli --help' for more information.\n"
                                            : "Try 'wavelode-cli help " + request.helpTopic +
                                                  "' for more information.\n");
      return kExitError;
    case CliCommand::kScan:
      status = RunScan(request, console);
      break;
    case CliCommand::kSave:
      status = RunSave(request, console);
      break;
    case CliCommand::kExport:
      status = RunExport(request, console);
      break;
    case CliCommand::kShow:
      status = RunShow(request, console);
      break;
    case CliCommand::kListen:
      status = RunListen(request, console);
      break;
    case CliCommand::kRepair:
      status = RunRepair(request, console);
      break;
  }
  // A report that did not reach its reader must not look like success; but
  // a save that worked must not look like a failed one either.
  const bool flushed = console.Flush();
  if (const int interrupt = InterruptSignal(); interrupt != 0) {
    console.Error("interrupted; every file is whole, as it was before or as saved");
    return InterruptedStatus(interrupt);
  }
  if (!flushed) {
    console.Error("cannot write to standard output" + WhatWasSaved(request, status));
    return kExitError;
  }
  return status;
}

}  // namespace
}  // namespace wavelode

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
  std::vector<wavelode::NativeArg> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return wavelode::RunCli(args);
}
