// Colour only where a person looks at a terminal: pipes and files get plain
// text. The window's bars are RGB (0, 240, 60); terminals that announce
// 24-bit colour get exactly that, others their bright green.
#include "cli/TerminalColour.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace wavelode {

namespace {

bool EnvironmentSays(const char* name, const char* value) {
  const char* text = std::getenv(name);
  return text != nullptr && std::strcmp(text, value) == 0;
}

bool StdoutTakesEscapes() {
#ifdef _WIN32
  if (!_isatty(_fileno(stdout))) return false;
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(out, &mode)) return false;
  constexpr DWORD kVirtualTerminalProcessing = 0x0004;
  return (mode & kVirtualTerminalProcessing) != 0 || SetConsoleMode(out, mode | kVirtualTerminalProcessing);
#else
  return isatty(fileno(stdout)) != 0;
#endif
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
