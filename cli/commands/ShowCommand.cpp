// The show command: the graphs go to stdout, in colour only on a terminal;
// the sheet is written like any export, whole or not at all.
#include "cli/commands/ShowCommand.h"

#include "base/Utf8Text.h"
#include "cli/commands/ChosenSet.h"
#include "cli/commands/WriteFiles.h"
#include "cli/input/InputWalk.h"
#include "cli/reports/WaveSheetSvg.h"
#include "cli/reports/WaveTextGraph.h"
#include "cli/terminal/TerminalColour.h"
#include "report/ExitStatus.h"

namespace wavelode {

int RunShow(const CliRequest& request, Console& console) {
  ChosenSet set;
  int status = kExitError;
  if (!ChooseSet(request, console, &set, &status)) return status;
  const std::filesystem::path& input = request.inputs.front();
  // The sheet escapes the name itself; the terminal gets it made safe.
  const std::string name = IsStandardInput(input) ? kStdinName : PathForDisplay(input);

  if (!request.svg.empty()) {
    const std::string svg = WaveSheetSvg(name, set.candidate, set.rank);
    if (!WriteFilesOrSay(
            {FileToSave{request.svg, std::vector<std::uint8_t>(svg.begin(), svg.end())}},
            console)) {
      return kExitError;
    }
  }

  const std::string colour = BarColourForStdout();
  std::string report = DescribeSet(TerminalSafe(name), set) + "\n";
  for (int w = 0; w < kWaveCount; ++w) {
    report += "\nwave " + std::to_string(w + 1) + "\n";
    report += WaveTextGraph(set.candidate.samples.data() + kWaveLength * w, colour);
  }
  if (!request.svg.empty())
    report += "\nsheet written to " + TerminalSafe(PathForDisplay(request.svg)) + "\n";
  console.Out(report);
  return kExitFound;
}

}  // namespace wavelode
