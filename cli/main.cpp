// Entry point of wavelode-cli: reads the arguments in the platform's own
// form (wide on Windows, so any file name works) and runs the command.
#include <string>
#include <vector>

#include "base/Utf8Text.h"
#include "cli/commandline/CommandLine.h"
#include "cli/commandline/CommandTable.h"
#include "cli/commandline/HelpText.h"
#include "cli/reports/Version.h"
#include "cli/terminal/Console.h"
#include "files/Interrupts.h"
#include "report/ExitStatus.h"

namespace wavelode {
namespace {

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
  const Subcommand* command = FindSubcommand(request.command);
  int status = kExitError;
  switch (request.action) {
    case CliAction::kHelp:
      console.Out(request.helpTopic.empty() ? UsageText() : CommandHelp(request.helpTopic));
      status = kExitFound;
      break;
    case CliAction::kVersion:
      console.Out("wavelode-cli " + std::string(ToolVersion()) + "\n");
      status = kExitFound;
      break;
    case CliAction::kUsageError:
      console.Error(TerminalSafe(request.error));
      console.Err(request.helpTopic.empty() ? "Try 'wavelode-cli --help' for more information.\n"
                                            : "Try 'wavelode-cli help " + request.helpTopic +
                                                  "' for more information.\n");
      return kExitError;
    case CliAction::kRun:
      status = command->run(request, console);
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
    // What the command did save all the same, so that the error is not read
    // as a failed save.
    const bool saved = command && command->saved && status == kExitFound;
    console.Error("cannot write to standard output" + (saved ? command->saved(request) : ""));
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
