// stdout/stderr through the C library, set to binary so that the output of
// the Windows build matches the Linux build byte for byte.
#include "cli/terminal/Console.h"

#include <cstdio>
#include <string>

#include "cli/terminal/TerminalStreams.h"

namespace wavelode {

Console::Console() {
  UseBinaryStreams();
  errIsTerminal_ = StderrIsTerminal();
}

void Console::Out(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void Console::Err(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void Console::Error(std::string_view text) {
  std::string line = "wavelode-cli: ";
  line.append(text);
  line += '\n';
  // Keep the report and the message in the order they happened.
  std::fflush(stdout);
  Err(line);
}

bool Console::Flush() {
  return std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
}

}  // namespace wavelode
