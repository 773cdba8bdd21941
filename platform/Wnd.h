// A window handle with the few operations the program uses on it; the base of
// dialogs and control objects. Holds no ownership: the system destroys windows.
#pragma once

#include <windows.h>

namespace wavelode {

class CWnd {
 public:
  CWnd() = default;
  virtual ~CWnd() = default;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // Null until the window exists, again null once it is destroyed.
  HWND m_hWnd = nullptr;

  void Attach(HWND hwnd) { m_hWnd = hwnd; }
  HWND Detach();

  HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
  BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
  BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
  }
  HICON SetIcon(HICON icon, BOOL bigIcon);
  HMENU GetSystemMenu(BOOL revert) const { return ::GetSystemMenu(m_hWnd, revert); }
  void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }

  // Moves the window so that it is centred over its owner, or over the work
  // area of its monitor when it has no visible, non-minimised owner; it is
  // then pushed inside that work area.
  void CenterWindow();
};

}  // namespace wavelode
