// Sheets are named after the source's file name, extension kept (rom.bin
// gives rom.bin.svg), so sources that differ only in extension stay apart;
// standard input gives stdin.svg.
#include "cli/commands/ScanSheets.h"

#include <system_error>

#include "base/Utf8Text.h"
#include "cli/commands/WriteFiles.h"
#include "cli/input/InputWalk.h"
#include "cli/reports/WaveSheetSvg.h"
#include "files/Interrupts.h"

namespace wavelode {

bool ScanSheets::Prepare(Console& console) {
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  if (!error && std::filesystem::is_directory(folder_, error)) return true;
  console.Error(TerminalSafe(PathForDisplay(folder_)) + ": cannot make the folder for the sheets" +
                (error ? ": " + error.message() : std::string()));
  return false;
}

bool ScanSheets::Write(const std::filesystem::path& source, const std::string& name,
                       const ListedBlock& best, Console& console) {
  // Standard input has no name of its own; it takes the one saves use for it.
  const std::filesystem::path base =
      folder_ / (IsStandardInput(source) ? std::filesystem::path("stdin") : source.filename());
  std::filesystem::path sheet = base;
  sheet += ".svg";
  for (int n = 2; used_.count(sheet) != 0; ++n) {
    sheet = base;
    sheet += "-" + std::to_string(n) + ".svg";
  }
  used_.insert(sheet);

  const Candidate set{static_cast<std::int32_t>(best.position), best.score, best.samples};
  const std::string svg = WaveSheetSvg(name, set, 1);
  const bool written = WriteFilesOrSay(
      {FileToSave{sheet, std::vector<std::uint8_t>(svg.begin(), svg.end())}}, console);
  // The scan goes on: Ctrl-C must stop it as before, once the sheet is whole.
  ObeyInterrupts();
  return written;
}

}  // namespace wavelode
