// Device contexts and brushes that give back what they obtained when they go
// out of scope. Declare brushes before the device context they are used
// with: the context is then released first, the brushes deleted after it.
#pragma once

#include <windows.h>

namespace wavelode {

class CDC {
 public:
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC = nullptr;
  explicit operator bool() const { return m_hDC != nullptr; }

  // Fills `rect` without its right and bottom edges.
  void FillRect(const RECT& rect, HBRUSH brush) { ::FillRect(m_hDC, &rect, brush); }
  void DrawIcon(int x, int y, HICON icon) { ::DrawIcon(m_hDC, x, y, icon); }

 protected:
  CDC() = default;
  ~CDC() = default;
};

// The client area of a window, for drawing outside WM_PAINT. May be empty
// (test with operator bool) when the system has no context to give.
class CClientDC : public CDC {
 public:
  explicit CClientDC(HWND window) : m_window(window) { m_hDC = ::GetDC(window); }
  ~CClientDC() {
    if (m_hDC) ::ReleaseDC(m_window, m_hDC);
  }

 private:
  HWND m_window;
};

// The paint context of WM_PAINT: BeginPaint here, EndPaint on destruction.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(HWND window) : m_window(window) { m_hDC = ::BeginPaint(window, &m_ps); }
  ~CPaintDC() { ::EndPaint(m_window, &m_ps); }

 private:
  HWND m_window;
  PAINTSTRUCT m_ps{};
};

class CBrush {
 public:
  explicit CBrush(COLORREF colour) : m_hBrush(::CreateSolidBrush(colour)) {}
  ~CBrush() {
    if (m_hBrush) ::DeleteObject(m_hBrush);
  }
  CBrush(const CBrush&) = delete;
  CBrush& operator=(const CBrush&) = delete;

  HBRUSH m_hBrush;
  operator HBRUSH() const { return m_hBrush; }
};

}  // namespace wavelode
