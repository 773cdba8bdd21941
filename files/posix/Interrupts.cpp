// Interrupts on POSIX: a handler that only records the signal.
#include "files/Interrupts.h"

#include <signal.h>

#include <initializer_list>

namespace wavelode {

namespace {

// The one piece of state outside the application object: a signal handler
// can reach nothing else, and may only store to a sig_atomic_t.
volatile sig_atomic_t g_interrupt_signal = 0;

void NoteSignal(int signal_number) {
  g_interrupt_signal = signal_number;
}

}  // namespace

void CatchInterrupts() {
  struct sigaction action = {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // Restarted calls keep the save's reads and writes whole; the save looks
  // at the mark between its steps.
  action.sa_flags = SA_RESTART;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal_number, &action, nullptr);
}

void ObeyInterrupts() {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal_number, SIG_DFL);
  if (g_interrupt_signal != 0) ::raise(g_interrupt_signal);
}

int InterruptSignal() {
  return g_interrupt_signal;
}

}  // namespace wavelode
