// The application object: start-up of the process, the main window, the
// application's name and message boxes, and its command handlers.
#pragma once

#include <cstddef>
#include <string>

#include "platform/Wnd.h"

namespace wavelode {

class CWinApp;

struct CommandMapEntry {
  UINT id;
  void (CWinApp::*handler)();
};

struct CommandMap {
  const CommandMapEntry* entries = nullptr;
  std::size_t count = 0;
};

// Standard command: help. F1 in a dialog (WM_HELP) raises it.
constexpr UINT ID_HELP = 0xE146;

class CWinApp {
 public:
  // The program defines exactly one application object, as a global.
  CWinApp();
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Start-up work; returning false ends the program (there is no message
  // loop besides the modal loops of dialogs, so true ends it too).
  virtual BOOL InitInstance() { return TRUE; }
  // The process exit code: the result of the main window's modal run, or 0.
  virtual int ExitInstance() { return m_nMainWindowResult; }

  // Shows a message box owned by the main window, captioned with the
  // application's name. A type that names no icon gets the exclamation icon.
  // There is no help file, so helpContext is not used.
  virtual int DoMessageBox(const std::wstring& text, UINT type, UINT helpContext);

  // Runs the handler the command table names for `id`; false if none.
  bool OnCommand(UINT id);

  HICON LoadIcon(UINT id) const;

  HINSTANCE m_hInstance = nullptr;
  // The executable's file name without folder and extension.
  std::wstring m_strAppName;
  CWnd* m_pMainWnd = nullptr;

 protected:
  virtual CommandMap GetCommandMap() const { return {}; }
  // Default help handling. The program ships no help file, so there is
  // nothing to open: the command is taken and nothing happens.
  void OnHelp() {}

 private:
  friend class CDialog;
  friend int RunApplication(HINSTANCE instance);
  void RecordMainWindowResult(int result) { m_nMainWindowResult = result; }

  int m_nMainWindowResult = 0;
};

// The one application object; null before it is constructed.
CWinApp* AfxGetApp();

// String `id` of the module's string table; empty when there is none.
std::wstring LoadResourceString(UINT id);

// Registers the common control classes the dialogs use (trackbar, list ...).
bool AfxInitCommonControls();

// Start-up of the process, called by the entry point: names the application,
// runs InitInstance, returns the exit code.
int RunApplication(HINSTANCE instance);

}  // namespace wavelode
