// Interrupts on Windows: a console control handler that only records the
// event. It runs on a thread of its own while the save goes on.
#include "files/Interrupts.h"

#include <windows.h>

namespace wavelode {

namespace {

// The one piece of state outside the application object: the system calls
// the handler with nothing but the event, so the mark must be reachable
// from anywhere.
volatile LONG g_interrupt_event = 0;

BOOL WINAPI NoteEvent(DWORD event) {
  InterlockedExchange(&g_interrupt_event, static_cast<LONG>(event) + 1);
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    // Returning ends the process at once; the main thread finishes or rolls
    // back its set and exits within the few seconds the system grants.
    Sleep(5000);
  }
  return TRUE;
}

}  // namespace

void CatchInterrupts() {
  static_cast<void>(SetConsoleCtrlHandler(NoteEvent, TRUE));
}

void ObeyInterrupts() {
  static_cast<void>(SetConsoleCtrlHandler(NoteEvent, FALSE));
  if (InterruptSignal() != 0) ExitProcess(STATUS_CONTROL_C_EXIT);
}

int InterruptSignal() {
  return static_cast<int>(InterlockedCompareExchange(&g_interrupt_event, 0, 0));
}

}  // namespace wavelode
