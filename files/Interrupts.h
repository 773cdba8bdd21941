// Interrupts (Ctrl-C, a closed terminal, a polite kill) noted rather than
// obeyed at once, so that a save in progress can finish or roll back its set
// before the program ends.
#pragma once

namespace wavelode {

// From now on SIGINT, SIGTERM and SIGHUP (on Windows Ctrl-C, Ctrl-Break and
// the closing of the console) only set a mark that InterruptSignal reads.
// Harmless to call again.
void CatchInterrupts();

// Interrupts end the program again at once; one noted meanwhile ends it now,
// as it would have without CatchInterrupts.
void ObeyInterrupts();

// The signal that asked the program to stop since CatchInterrupts (on
// Windows the console event plus one), or 0.
int InterruptSignal();

}  // namespace wavelode
