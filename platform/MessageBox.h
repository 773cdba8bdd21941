// The program's message box: owned by the main window, captioned with the
// application's name, with the exclamation icon when the type names none.
#pragma once

#include <windows.h>

#include <string>

namespace wavelode {

// Returns the button pressed (IDOK ...). helpContext is kept for the
// callers' sake; the program has no help file.
int AfxMessageBox(const std::wstring& text, UINT type = MB_OK, UINT helpContext = 0);

// The type actually shown: a type that names no icon gets the exclamation icon.
constexpr UINT MessageBoxTypeShown(UINT type) {
  return (type & MB_ICONMASK) == 0 ? type | MB_ICONEXCLAMATION : type;
}

}  // namespace wavelode
