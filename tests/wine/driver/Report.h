// What a driver phase found: "ok" and "FAIL" lines on standard output
// (UTF-8), counted for the closing line and the exit code.
#pragma once

#include <string>

namespace driver {

// Prints `text` and a newline as UTF-8.
void Print(const std::wstring& text);
// Prints "ok <name>" or "FAIL <name>: <detail>" and counts it; returns ok.
bool Check(bool ok, const std::wstring& name, const std::wstring& detail = L"");
// Check that `actual` equals `expected`, showing both on failure.
bool CheckEqual(const std::wstring& name, const std::wstring& actual, const std::wstring& expected);
bool CheckEqual(const std::wstring& name, long long actual, long long expected);
// Prints "N passed, N failed"; returns the exit code (0 when nothing failed).
int Summary();

}  // namespace driver
