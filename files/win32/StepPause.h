// A pause before each change a save makes to the disk, for tests that end
// the process between two of them: TerminateProcess cannot be aimed at a call
// the way a tracer's injected signal can, so the process waits to be ended.
// Internal to files/win32.
#pragma once

namespace wavelode {

// The environment variable that names the events; unset, nothing pauses.
constexpr const wchar_t* kStepEventsVariable = L"WAVELODE_STEP_EVENTS";

// When the variable names an existing pair of events NAME-reached and NAME-go,
// sets the first and waits (at most a minute, should the test have gone) for
// the second; otherwise returns at once. Keeps the thread's last error.
void PauseBeforeStep();

}  // namespace wavelode
