// Message boxes go through the application object, which knows the caption
// and the owner.
#include "platform/MessageBox.h"

#include "platform/WinApp.h"

namespace wavelode {

int AfxMessageBox(const std::wstring& text, UINT type, UINT helpContext) {
  if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(text, type, helpContext);
  return ::MessageBoxW(nullptr, text.c_str(), nullptr, MessageBoxTypeShown(type));
}

}  // namespace wavelode
