// The About box: the program's name, version and copyright over its icon.
#pragma once

#include "platform/Dialog.h"

namespace wavelode {

// Nothing of its own: OK ends it with IDOK, Escape and the close box with
// IDCANCEL, as every dialog does.
class CAboutDlg : public CDialog {
 public:
  CAboutDlg();
};

}  // namespace wavelode
