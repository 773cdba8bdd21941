// Error texts from strerror's table on POSIX and from FormatMessageW on Windows.
#include "search/SystemErrorText.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <system_error>
#endif

namespace wavelode {

#ifdef _WIN32

namespace {

std::string Utf8FromWide(const wchar_t* text, int length) {
  if (length <= 0) return std::string();
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, &out[0], bytes, nullptr, nullptr);
  return out;
}

}  // namespace

std::string SystemErrorText(unsigned long code) {
  wchar_t buffer[512];
  // Language 0: the system's usual lookup order, the user's language first.
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, code, 0, buffer, sizeof buffer / sizeof buffer[0],
                                nullptr);
  // The system texts end in ".\r\n", which reads badly inside a sentence.
  while (length > 0 && (buffer[length - 1] == L'\r' || buffer[length - 1] == L'\n' ||
                        buffer[length - 1] == L'.' || buffer[length - 1] == L' ')) {
    --length;
  }
  std::string text = Utf8FromWide(buffer, static_cast<int>(length));
  if (text.empty()) text = "system error " + std::to_string(code);
  return text;
}

#else

std::string SystemErrorText(unsigned long code) {
  // generic_category wraps strerror without its shared static buffer.
  std::string text = std::generic_category().message(static_cast<int>(code));
  if (text.empty()) text = "system error " + std::to_string(code);
  return text;
}

#endif

}  // namespace wavelode
