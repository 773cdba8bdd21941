// The system's open and save dialogs for one file, and the parts of the
// chosen name.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <cstddef>
#include <string>

// commdlg.h maps this name to a system function; here it is our member.
#undef GetFileTitle

#include "platform/Wnd.h"

namespace wavelode {

// The description in its older layout, up to lpTemplateName (76 bytes on
// 32-bit Windows): the system then shows the dialog without a places bar.
constexpr DWORD kFileDialogSizeWithoutPlacesBar =
    offsetof(OPENFILENAMEW, lpTemplateName) + sizeof(LPCWSTR);
static_assert(sizeof(void*) != 4 || kFileDialogSizeWithoutPlacesBar == 76,
              "the older file-dialog description is 76 bytes on 32-bit Windows");

class CFileDialog {
 public:
  // filter: pairs "description|pattern|", as "All (*.*)|*.*|". defaultExt
  // (no dot) is appended to a name typed without extension; null or empty
  // appends nothing. fileName: proposed name, may be null. parent null: the
  // application's main window owns the dialog. structSize 0 gives the full
  // structure; 76 the older one, whose dialog has no places bar.
  CFileDialog(bool openFileDialog, const wchar_t* defaultExt = nullptr,
              const wchar_t* fileName = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const wchar_t* filter = nullptr,
              CWnd* parent = nullptr, DWORD structSize = 0);

  // IDOK when a name was chosen; IDCANCEL when the user cancelled or the
  // dialog failed.
  INT_PTR DoModal();

  std::wstring GetPathName() const { return m_path; }
  std::wstring GetFileName() const;   // without folder
  std::wstring GetFileExt() const;    // after the last dot, no dot; empty without one
  std::wstring GetFileTitle() const;  // without folder and last extension

 private:
  bool m_open;
  std::wstring m_defaultExt;
  std::wstring m_initialName;
  DWORD m_flags;
  std::wstring m_filter;  // NUL-separated, as the system wants it
  CWnd* m_pParentWnd;
  DWORD m_structSize;
  std::wstring m_path;
};

}  // namespace wavelode
