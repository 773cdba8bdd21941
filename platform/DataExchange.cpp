// Member <-> control transfers for text, trackbar position and control objects.
#include "platform/DataExchange.h"

#include <commctrl.h>

#include "platform/Dialog.h"

namespace wavelode {

HWND CDataExchange::ControlHandle(int controlId) const {
  return m_pDlgWnd->GetDlgItem(controlId);
}

void DDX_Text(CDataExchange* pDX, int controlId, std::wstring& value) {
  HWND control = pDX->ControlHandle(controlId);
  const int length = ::GetWindowTextLengthW(control);
  std::wstring shown(static_cast<std::size_t>(length) + 1, L'\0');
  shown.resize(static_cast<std::size_t>(::GetWindowTextW(control, shown.data(), length + 1)));
  if (pDX->m_bSaveAndValidate) {
    value = shown;
  } else if (shown != value) {
    // Unchanged texts are not set again: the search pushes every member
    // many times a second, and each set repaints the edit.
    ::SetWindowTextW(control, value.c_str());
  }
}

void DDX_Slider(CDataExchange* pDX, int controlId, int& value) {
  HWND control = pDX->ControlHandle(controlId);
  if (pDX->m_bSaveAndValidate) {
    value = static_cast<int>(::SendMessageW(control, TBM_GETPOS, 0, 0));
  } else {
    ::SendMessageW(control, TBM_SETPOS, /*redraw=*/TRUE, value);
  }
}

void DDX_Control(CDataExchange* pDX, int controlId, CWnd& control) {
  if (control.m_hWnd) return;
  control.Attach(pDX->ControlHandle(controlId));
  pDX->m_pDlgWnd->m_attachedControls.push_back(&control);
}

}  // namespace wavelode
