// Start-up: common controls, then the main dialog as a local object for the
// length of its modal run. The executable reserves 1 MiB of stack for it.
#include "app/WaveScanApp.h"

#include <iterator>

#include "app/AboutDlg.h"
#include "ui/WaveScanDlg.h"

namespace wavelode {

CWaveScanApp theApp;

CommandMap CWaveScanApp::GetCommandMap() const {
  static const CommandMapEntry kCommands[] = {
      {ID_HELP, &CWaveScanApp::OnHelp},
  };
  return {kCommands, std::size(kCommands)};
}

BOOL CWaveScanApp::InitInstance() {
  AfxInitCommonControls();
  CWinApp::InitInstance();

  // About 0.8 MB with its inline candidate table: it lives on this stack.
  CWaveScanDlg dlg;
  dlg.SetAboutCommand([] {
    CAboutDlg about;
    about.DoModal();
  });
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;

  // The dialog has ended; there is no message loop to enter.
  return FALSE;
}

}  // namespace wavelode
