// The dialog procedure shared by every dialog, and the dialog defaults.
#include "platform/Dialog.h"

#include <exception>
#include <string>

#include "platform/DataExchange.h"
#include "platform/MessageBox.h"
#include "platform/WinApp.h"

namespace wavelode {

namespace {

// True when the dialog template `id` places the dialog at 0,0 without
// DS_CENTER: such a dialog is centred by us, since the system leaves it in
// the corner of its owner or the screen.
bool TemplateWantsCentring(HINSTANCE instance, UINT id) {
  HRSRC found = ::FindResourceW(instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));
  if (!found) return false;
  const auto* bytes = static_cast<const BYTE*>(::LockResource(::LoadResource(instance, found)));
  if (!bytes || ::SizeofResource(instance, found) < 22) return false;
  auto word = [bytes](int at) { return static_cast<WORD>(bytes[at] | (bytes[at + 1] << 8)); };
  const bool extended = word(0) == 1 && word(2) == 0xFFFF;
  // DLGTEMPLATEEX: version, signature, help id, ex style, style, count, x, y.
  // DLGTEMPLATE: style, ex style, count, x, y.
  const int styleAt = extended ? 12 : 0;
  const int xAt = extended ? 18 : 10;
  const DWORD style = word(styleAt) | (static_cast<DWORD>(word(styleAt + 2)) << 16);
  return word(xAt) == 0 && word(xAt + 2) == 0 && !(style & DS_CENTER);
}

// What the user is told when a handler failed: a fixed sentence, then the
// exception's own text (read in the system code page) when it has one.
std::wstring FailureText(const char* what) {
  std::wstring text = L"予期しないエラーが起きたため、このウィンドウを閉じます。";
  if (what && *what) {
    const int length = ::MultiByteToWideChar(CP_ACP, 0, what, -1, nullptr, 0);
    if (length > 1) {
      std::wstring detail(static_cast<std::size_t>(length), L'\0');
      ::MultiByteToWideChar(CP_ACP, 0, what, -1, detail.data(), length);
      detail.resize(static_cast<std::size_t>(length - 1));
      text += L"\n\n" + detail;
    }
  }
  return text;
}

}  // namespace

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_pParentWnd(parent) {}

INT_PTR CDialog::DoModal() {
  CWinApp* app = AfxGetApp();
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  HWND owner = nullptr;
  if (m_pParentWnd) {
    owner = m_pParentWnd->m_hWnd;
  } else if (app && app->m_pMainWnd && app->m_pMainWnd != this) {
    owner = app->m_pMainWnd->m_hWnd;
  }
  m_centreOnOpen = TemplateWantsCentring(instance, m_templateId);
  m_failed = false;
  const INT_PTR result = ::DialogBoxParamW(instance, MAKEINTRESOURCEW(m_templateId), owner,
                                           &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
  if (app && app->m_pMainWnd == this) app->RecordMainWindowResult(static_cast<int>(result));
  return result;
}

bool CDialog::UpdateData(bool saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return true;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(false);
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK() {
  if (UpdateData(true)) EndDialog(IDOK);
}

void CDialog::OnCancel() {
  EndDialog(IDCANCEL);
}

void CDialog::OnSysCommand(UINT, LPARAM) {
  Default();
}

void CDialog::OnPaint() {
  Default();
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // `this` travels in the WM_INITDIALOG parameter; the few messages before
  // it (WM_SETFONT ...) get the system's defaults.
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    reinterpret_cast<CDialog*>(lParam)->m_hWnd = hwnd;
  }
  auto* self = reinterpret_cast<CDialog*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
  if (!self) return FALSE;
  INT_PTR result = FALSE;
  bool handled = false;
  // Once failed, the dialog only gets the system's defaults until it is gone.
  if (!self->m_failed) {
    // Exceptions must not unwind through the system's frames.
    try {
      handled = self->Dispatch(message, wParam, lParam, &result);
    } catch (const std::exception& error) {
      self->EndAfterFailure(error.what());
      handled = true;
      result = TRUE;
    } catch (...) {
      self->EndAfterFailure(nullptr);
      handled = true;
      result = TRUE;
    }
  }
  if (message == WM_NCDESTROY) {
    self->DetachControls();
    self->m_hWnd = nullptr;
    ::SetWindowLongPtrW(hwnd, DWLP_USER, 0);
  }
  return handled ? result : FALSE;
}

void CDialog::EndAfterFailure(const char* what) {
  m_failed = true;
  // Ended first: the message box's own loop then dispatches nothing more to
  // the handlers, and the modal run stops as soon as the box is closed.
  EndDialog(IDABORT);
  AfxMessageBox(FailureText(what), MB_OK | MB_ICONERROR);
}

bool CDialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  // A handler may run a modal loop that dispatches more messages to this
  // dialog, so the default request is kept per message.
  const bool outerDefaultWanted = m_defaultWanted;
  m_defaultWanted = false;
  bool handled = false;
  switch (message) {
    case WM_INITDIALOG:
      *result = OnInitDialog();
      if (m_centreOnOpen) CenterWindow();
      handled = true;
      break;
    case WM_COMMAND:
      handled = DispatchCommand(LOWORD(wParam), HIWORD(wParam));
      *result = TRUE;
      break;
    case WM_HELP:
      // F1: the application's handler table decides what help does.
      handled = DispatchCommand(ID_HELP, 0);
      *result = TRUE;
      break;
    case WM_SYSCOMMAND:
      if (const MessageMapEntry* entry = FindEntry(MessageMapEntry::Kind::kSysCommand, 0)) {
        (this->*entry->onSysCommand)(static_cast<UINT>(wParam), lParam);
        handled = true;
        *result = TRUE;
      }
      break;
    case WM_PAINT:
      if (const MessageMapEntry* entry = FindEntry(MessageMapEntry::Kind::kPaint, 0)) {
        (this->*entry->onAction)();
        handled = true;
        *result = TRUE;
      }
      break;
    case WM_QUERYDRAGICON:
      // One of the messages whose dialog-procedure result is the answer itself.
      if (const MessageMapEntry* entry = FindEntry(MessageMapEntry::Kind::kQueryDragIcon, 0)) {
        *result = reinterpret_cast<INT_PTR>((this->*entry->onQueryDragIcon)());
        handled = true;
      }
      break;
    default:
      break;
  }
  if (m_defaultWanted) handled = false;
  m_defaultWanted = outerDefaultWanted;
  return handled;
}

bool CDialog::DispatchCommand(UINT id, UINT code) {
  // Clicks, Enter, Escape and menu commands all arrive with code 0; control
  // notifications (edit changes, list selection) are left to the system.
  if (code != BN_CLICKED) return false;
  if (const MessageMapEntry* entry =
          FindEntry(MessageMapEntry::Kind::kButtonClicked, static_cast<int>(id))) {
    (this->*entry->onAction)();
    return true;
  }
  if (id == IDOK) {
    OnOK();
    return true;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return true;
  }
  // Commands the dialog does not name go on to the application.
  CWinApp* app = AfxGetApp();
  return app && app->OnCommand(id);
}

const MessageMapEntry* CDialog::FindEntry(MessageMapEntry::Kind kind, int controlId) const {
  const MessageMap map = GetMessageMap();
  for (std::size_t i = 0; i < map.count; ++i) {
    const MessageMapEntry& entry = map.entries[i];
    if (entry.kind == kind && entry.controlId == controlId) return &entry;
  }
  return nullptr;
}

void CDialog::DetachControls() {
  for (CWnd* control : m_attachedControls) control->Detach();
  m_attachedControls.clear();
}

}  // namespace wavelode
