// What the command line needs to know of its own stdout and stderr that only
// the operating system can say; the one place of platform code in cli/.
#pragma once

namespace wavelode {

// Stops the C library from translating line ends on stdout and stderr, so
// that both carry "\n" on every platform. Does nothing where there is no
// translation.
void UseBinaryStreams();

// True when stderr is an interactive terminal.
bool StderrIsTerminal();

// True when stdout is a terminal that takes escape sequences; on Windows the
// console is switched to escape sequences where it can be.
bool StdoutTakesEscapes();

}  // namespace wavelode
