// The stream facts for POSIX and for the Windows console.
#include "cli/terminal/TerminalStreams.h"

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace wavelode {

#ifdef _WIN32

// Answers the questions about stdout and stderr twice, once through the Windows C runtime and
// console calls and once through POSIX, with the platform chosen at compile time.
void UseBinaryStreams() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

bool StderrIsTerminal() {
  return _isatty(_fileno(stderr)) != 0;
}

bool StdoutTakesEscapes() {
  if (!_isatty(_fileno(stdout))) return false;
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(out, &mode)) return false;
  constexpr DWORD kVirtualTerminalProcessing = 0x0004;
  // If escapes are already on, the mode is left alone; otherwise the bit is added to the current
  // mode, keeping the others, and the result of that call is the answer.
  return (mode & kVirtualTerminalProcessing) != 0 ||
         SetConsoleMode(out, mode | kVirtualTerminalProcessing);
}

#else

void UseBinaryStreams() {}

bool StderrIsTerminal() {
  return isatty(fileno(stderr)) != 0;
}

bool StdoutTakesEscapes() {
  return isatty(fileno(stdout)) != 0;
}

#endif

}  // namespace wavelode
