// Data exchange between a dialog's members and its controls: one call per
// binding, run in either direction by CDialog::UpdateData.
#pragma once

#include <string>

#include "platform/Wnd.h"

namespace wavelode {

class CDialog;

class CDataExchange {
 public:
  CDataExchange(CDialog* dialog, bool saveAndValidate)
      : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

  // true: controls to members; false: members to controls.
  const bool m_bSaveAndValidate;
  CDialog* const m_pDlgWnd;

  HWND ControlHandle(int controlId) const;
};

// The control's text.
void DDX_Text(CDataExchange* pDX, int controlId, std::wstring& value);
// A trackbar's position; pushing it redraws the thumb.
void DDX_Slider(CDataExchange* pDX, int controlId, int& value);
// Attaches `control` to the dialog's control the first time; the dialog
// detaches it again when its window is destroyed.
void DDX_Control(CDataExchange* pDX, int controlId, CWnd& control);

}  // namespace wavelode
