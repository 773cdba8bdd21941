// The inputs of the command line as sources; the folder walk itself is in
// the platform's half (InputWalkPosix.cpp, InputWalkWin32.cpp).
#include "cli/input/InputWalk.h"

#include "base/Utf8Text.h"

namespace wavelode {

namespace fs = std::filesystem;

bool IsStandardInput(const fs::path& input) {
  return input.native().size() == 1 && input.native()[0] == '-';
}

void WalkInputs(const std::vector<fs::path>& inputs, bool recursive, const InputVisitor& visit) {
  for (const fs::path& input : inputs) {
    if (IsStandardInput(input)) {
      visit.source(input, kStdinName);
      continue;
    }
    std::error_code error;
    if (recursive && fs::is_directory(input, error)) {
      WalkFolder(input, visit);
    } else {
      visit.source(input, PathForDisplay(input));
    }
  }
}

}  // namespace wavelode
