// Open/save dialog wrapper over GetOpenFileNameW and GetSaveFileNameW.
#include "platform/FileDialog.h"

#include <vector>

#include "base/PathParts.h"
#include "platform/WinApp.h"

namespace wavelode {

namespace {

// Long enough for any path the dialog can return.
constexpr DWORD kPathBufferLength = 32768;

}  // namespace

// Null strings are stored as empty ones, which DoModal turns back into null pointers for the
// system. The texts are copied, but `parent` is kept as a pointer and must still be valid when
// DoModal runs.
CFileDialog::CFileDialog(bool openFileDialog, const wchar_t* defaultExt, const wchar_t* fileName,
                         DWORD flags, const wchar_t* filter, CWnd* parent, DWORD structSize)
    : m_open(openFileDialog),
      m_defaultExt(defaultExt ? defaultExt : L""),
      m_initialName(fileName ? fileName : L""),
      m_flags(flags),
      m_pParentWnd(parent),
      m_structSize(structSize ? structSize : sizeof(OPENFILENAMEW)) {
  if (filter) {
    m_filter = filter;
    // "All (*.*)|*.*|" becomes description, NUL, pattern, NUL.
    for (wchar_t& c : m_filter) {
      if (c == L'|') c = L'\0';
    }
    // The list ends with an empty pair: two NULs in all.
    m_filter.push_back(L'\0');
  }
}

INT_PTR CFileDialog::DoModal() {
  std::vector<wchar_t> buffer(kPathBufferLength, L'\0');
  // copy() writes no terminator; the zero-filled buffer supplies it, and the limit of 32767
  // characters keeps the last NUL intact.
  m_initialName.copy(buffer.data(), buffer.size() - 1);

  HWND owner = nullptr;
  if (m_pParentWnd) {
    owner = m_pParentWnd->m_hWnd;
  } else if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd) {
    owner = app->m_pMainWnd->m_hWnd;
  }

  OPENFILENAMEW ofn{};
  ofn.lStructSize = m_structSize;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
  // The index counts from 1, so the first filter pair is preselected.
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.Flags = m_flags;
  ofn.lpstrDefExt = m_defaultExt.empty() ? nullptr : m_defaultExt.c_str();

  const BOOL chosen = m_open ? ::GetOpenFileNameW(&ofn) : ::GetSaveFileNameW(&ofn);
  // m_path is left alone here, so after a cancelled second run the getters still describe the
  // earlier choice.
  if (!chosen) return IDCANCEL;
  m_path = buffer.data();
  return IDOK;
}

// Split afresh from m_path on each call, so it follows the latest successful DoModal.
std::wstring CFileDialog::GetFileName() const {
  return SplitChosenPath(m_path).name;
}
std::wstring CFileDialog::GetFileExt() const {
  return SplitChosenPath(m_path).extension;
}
std::wstring CFileDialog::GetFileTitle() const {
  return SplitChosenPath(m_path).title;
}

}  // namespace wavelode
