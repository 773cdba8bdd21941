// Control objects of a dialog: one message per operation. They are attached
// to their controls by DDX_Control.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "platform/Wnd.h"

namespace wavelode {

class CButton : public CWnd {};

class CListBox : public CWnd {
 public:
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  // Appends (the list is not sorted); returns the new line's index or LB_ERR.
  int AddString(const std::wstring& text) {
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
  }
};

class CSliderCtrl : public CWnd {
 public:
  void SetRangeMin(int minimum, BOOL redraw = FALSE) {
    SendMessage(TBM_SETRANGEMIN, redraw, minimum);
  }
  void SetRangeMax(int maximum, BOOL redraw = FALSE) {
    SendMessage(TBM_SETRANGEMAX, redraw, maximum);
  }
  // With TBS_AUTOTICKS: a tick every `frequency` steps from the minimum.
  void SetTicFreq(int frequency) { SendMessage(TBM_SETTICFREQ, frequency); }
};

}  // namespace wavelode
