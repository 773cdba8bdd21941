// Window-handle operations that take more than one system call.
#include "platform/Wnd.h"

namespace wavelode {

// Detach hands the handle back and leaves the object empty without destroying the window, and
// SetIcon returns the icon that was set before. CenterWindow works in screen coordinates: it picks
// a monitor, then a rectangle to centre over, then clamps the result to the work area.
HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  m_hWnd = nullptr;
  return hwnd;
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
  return reinterpret_cast<HICON>(
      SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

void CWnd::CenterWindow() {
  RECT self;
  if (!::GetWindowRect(m_hWnd, &self)) return;
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);

  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(owner ? owner : m_hWnd, MONITOR_DEFAULTTOPRIMARY),
                    &monitor);
  const RECT area = monitor.rcWork;

  // A hidden or minimised owner still decides the monitor, but its rectangle is not used for
  // centring.
  RECT over = area;
  if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) ::GetWindowRect(owner, &over);

  const int width = self.right - self.left;
  const int height = self.bottom - self.top;
  int x = (over.left + over.right - width) / 2;
  int y = (over.top + over.bottom - height) / 2;
  // A window larger than the area keeps its top-left corner visible.
  if (x + width > area.right) x = area.right - width;
  if (y + height > area.bottom) y = area.bottom - height;
  // Must follow the right-edge clamp: 1200 wide in an area of 0..1000 gives x = -200 there, then 0
  // here.
  if (x < area.left) x = area.left;
  if (y < area.top) y = area.top;
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace wavelode
