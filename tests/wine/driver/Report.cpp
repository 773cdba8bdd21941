// Check lines and counters of a driver run.
#include "Report.h"

#include <windows.h>

namespace driver {

namespace {

// Keeps the tally of one driver run in two counters. Every result passes through Check, which
// counts it and prints its line at once; both CheckEqual overloads only build the "got, want"
// detail and hand over to it. Summary reads the counters, so it has to come after the last check.
int g_passed = 0;
int g_failed = 0;

}  // namespace

void Print(const std::wstring& text) {
  const std::wstring line = text + L"\n";
  // The first call only measures: a Japanese character takes three bytes in UTF-8, so the
  // character count will not do as the buffer size.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), utf8.data(), size,
                        nullptr, nullptr);
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size()),
              &written, nullptr);
}

bool Check(bool ok, const std::wstring& name, const std::wstring& detail) {
  (ok ? g_passed : g_failed)++;
  Print(ok ? L"ok " + name : L"FAIL " + name + (detail.empty() ? L"" : L": " + detail));
  return ok;
}

bool CheckEqual(const std::wstring& name, const std::wstring& actual,
                const std::wstring& expected) {
  return Check(actual == expected, name, L"got \"" + actual + L"\", want \"" + expected + L"\"");
}

bool CheckEqual(const std::wstring& name, long long actual, long long expected) {
  return Check(actual == expected, name,
               L"got " + std::to_wstring(actual) + L", want " + std::to_wstring(expected));
}

int Summary() {
  Print(std::to_wstring(g_passed) + L" passed, " + std::to_wstring(g_failed) + L" failed");
  // One failure or twenty give the same exit code 1; the number is only in the printed line.
  return g_failed == 0 ? 0 : 1;
}

}  // namespace driver
