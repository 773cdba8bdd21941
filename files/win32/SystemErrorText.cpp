// Error texts from FormatMessageW (Windows half), in the user's language.
#include "files/SystemErrorText.h"

#include <windows.h>

#include <string_view>

#include "base/Utf8Text.h"

namespace wavelode {

std::string SystemErrorText(unsigned long code) {
  wchar_t buffer[512];
  // Language 0: the system's usual lookup order, the user's language first.
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                code, 0, buffer, sizeof buffer / sizeof buffer[0], nullptr);
  // The system texts end in ".\r\n", which reads badly inside a sentence.
  while (length > 0 && (buffer[length - 1] == L'\r' || buffer[length - 1] == L'\n' ||
                        buffer[length - 1] == L'.' || buffer[length - 1] == L' ')) {
    --length;
  }
  std::string text = Utf8FromUtf16(std::wstring_view(buffer, length));
  if (text.empty()) text = "system error " + std::to_string(code);
  return text;
}

}  // namespace wavelode
