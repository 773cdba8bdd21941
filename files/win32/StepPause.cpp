// The pause before each change a save makes: a handshake over two named
// events, so the test, not this process, counts the steps and nothing here
// keeps state between them.
#include "files/win32/StepPause.h"

#include <windows.h>

#include <string>

namespace wavelode {

void PauseBeforeStep() {
  const DWORD saved_error = GetLastError();
  wchar_t name[128];
  const DWORD length = GetEnvironmentVariableW(kStepEventsVariable, name, 128);
  if (length > 0 && length < 128) {
    const std::wstring base(name, length);
    HANDLE reached = OpenEventW(EVENT_MODIFY_STATE, FALSE, (base + L"-reached").c_str());
    HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, (base + L"-go").c_str());
    if (reached != nullptr && go != nullptr && SetEvent(reached)) WaitForSingleObject(go, 60000);
    if (reached != nullptr) CloseHandle(reached);
    if (go != nullptr) CloseHandle(go);
  }
  SetLastError(saved_error);
}

}  // namespace wavelode
