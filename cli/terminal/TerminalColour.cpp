// Colour only where a person looks at a terminal: pipes and files get plain
// text. The window's bars are RGB (0, 240, 60); terminals that announce
// 24-bit colour get exactly that, others their bright green.
#include "cli/terminal/TerminalColour.h"

#include <cstdlib>
#include <cstring>

#include "cli/terminal/TerminalStreams.h"

namespace wavelode {

namespace {

bool EnvironmentSays(const char* name, const char* value) {
  const char* text = std::getenv(name);
  return text != nullptr && std::strcmp(text, value) == 0;
}

}  // namespace

std::string BarColourForStdout() {
  const char* noColour = std::getenv("NO_COLOR");
  if (noColour != nullptr && noColour[0] != '\0') return std::string();
  if (EnvironmentSays("TERM", "dumb") || !StdoutTakesEscapes()) return std::string();
  if (EnvironmentSays("COLORTERM", "truecolor") || EnvironmentSays("COLORTERM", "24bit")) {
    return "\x1b[38;2;0;240;60m";
  }
  return "\x1b[92m";
}

}  // namespace wavelode
