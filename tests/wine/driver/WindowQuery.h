// Finding and reading the program's windows from another process: by
// caption, by owner and by control ID, always with timeouts, since the
// program's thread may be busy.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace driver {

// Polls `ready` every 50 ms until it returns true or `timeoutMs` passed.
bool WaitUntil(const std::function<bool()>& ready, DWORD timeoutMs);

// The visible top-level dialog (class #32770) with this caption; null when
// none appeared in time. Visibility means WM_INITDIALOG has finished.
HWND WaitForMainDialog(const std::wstring& caption, DWORD timeoutMs);

// A visible dialog owned by `owner` (About box, message box, file dialog);
// an empty caption matches any. Null when none appeared in time.
HWND WaitForOwnedDialog(HWND owner, const std::wstring& caption, DWORD timeoutMs);
// Waits until `window` is gone or hidden.
bool WaitForClosed(HWND window, DWORD timeoutMs);

// The child with this control ID, searched depth-first, optionally of a
// class (controls of a file dialog share IDs across classes).
HWND FindControl(HWND parent, int id, const std::wstring& className = L"");

std::wstring ReadText(HWND window);
std::wstring ClassNameOf(HWND window);
LRESULT SendWithTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Posts a click. The caller checks that the button is enabled: Wine runs
// the handler of a disabled button too.
void Click(HWND button);
// Posts a key press and release to `window`, the way the input queue
// would deliver it to the control with the focus.
void PressKey(HWND window, UINT virtualKey);

// The window with the keyboard focus on `window`'s thread.
HWND FocusOf(HWND window);

// The process that owns a window, opened before the window can go away.
class ProcessWatch {
 public:
  explicit ProcessWatch(HWND window);
  ~ProcessWatch();
  ProcessWatch(const ProcessWatch&) = delete;
  ProcessWatch& operator=(const ProcessWatch&) = delete;

  bool IsOpen() const { return process_ != nullptr; }
  // Waits for the process to end and reads its exit code; false on timeout.
  bool WaitForEnd(DWORD timeoutMs, DWORD* exitCode);

 private:
  HANDLE process_ = nullptr;
};

// "l t r b" of the window's screen rectangle, for the screenshot script.
std::wstring RectText(HWND window);

}  // namespace driver
