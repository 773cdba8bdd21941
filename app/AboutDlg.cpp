// The About box on its template.
#include "app/AboutDlg.h"

#include "res/resource.h"

namespace wavelode {

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

}  // namespace wavelode
