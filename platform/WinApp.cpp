// The application object's start-up and defaults.
#include "platform/WinApp.h"

#include <commctrl.h>

#include "base/PathParts.h"
#include "platform/MessageBox.h"

namespace wavelode {

namespace {

// Set by the application object's constructor, which runs once during
// static initialisation; read-only afterwards.
CWinApp* g_application = nullptr;

std::wstring ModuleBaseName(HINSTANCE instance) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(instance, path.data(), static_cast<DWORD>(path.size()));
    // A return equal to the buffer size means the path was cut off, so the buffer doubles (260,
    // 520, 1040 ...) and the call repeats. A failed call returns 0, which ends the loop with an
    // empty path.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return SplitChosenPath(path).title;
}

}  // namespace

CWinApp::CWinApp() {
  g_application = this;
}

CWinApp::~CWinApp() {
  // Afterwards AfxGetApp returns null and AfxMessageBox falls back to a box without owner or
  // caption.
  if (g_application == this) g_application = nullptr;
}

CWinApp* AfxGetApp() {
  return g_application;
}

int CWinApp::DoMessageBox(const std::wstring& text, UINT type, UINT) {
  HWND owner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  return ::MessageBoxW(owner, text.c_str(), m_strAppName.c_str(), MessageBoxTypeShown(type));
}

// Linear search in which the first entry with a matching id wins; the default empty map makes this
// return false.
bool CWinApp::OnCommand(UINT id) {
  const CommandMap map = GetCommandMap();
  for (std::size_t i = 0; i < map.count; ++i) {
    if (map.entries[i].id == id) {
      (this->*map.entries[i].handler)();
      return true;
    }
  }
  return false;
}

HICON CWinApp::LoadIcon(UINT id) const {
  return ::LoadIconW(m_hInstance, MAKEINTRESOURCEW(id));
}

std::wstring LoadResourceString(UINT id) {
  // With a zero length LoadStringW hands out the resource text itself.
  const wchar_t* text = nullptr;
  // The text stays in the module's resources and need not end in a null, so the returned length
  // bounds the copy.
  const int length =
      ::LoadStringW(::GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 && text ? std::wstring(text, static_cast<std::size_t>(length)) : std::wstring();
}

bool AfxInitCommonControls() {
  INITCOMMONCONTROLSEX init{};
  init.dwSize = sizeof init;
  init.dwICC = ICC_WIN95_CLASSES;
  return ::InitCommonControlsEx(&init) != FALSE;
}

// Instance and name are set before InitInstance, so that it can already load icons and show
// captioned message boxes. Without an application object the exit code is 1.
int RunApplication(HINSTANCE instance) {
  CWinApp* app = AfxGetApp();
  if (!app) return 1;
  app->m_hInstance = instance;
  app->m_strAppName = ModuleBaseName(instance);
  app->InitInstance();
  return app->ExitInstance();
}

}  // namespace wavelode
