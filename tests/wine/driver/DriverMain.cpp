// wavelode-wine-driver: works the running Wavelode.exe through window
// messages, one phase per call, and prints ok/FAIL lines and a summary.
// Usage: wavelode-wine-driver PHASE [ARG]
#include <windows.h>

#include <string>

#include "Report.h"
#include "ShellPhases.h"

int wmain(int argc, wchar_t** argv) {
  const std::wstring phase = argc > 1 ? argv[1] : L"";
  const std::wstring argument = argc > 2 ? argv[2] : L"";
  if (phase == L"start-state") {
    driver::RunStartState(argument);
  } else if (phase == L"about-open") {
    driver::RunAboutOpen(argument);
  } else if (phase == L"about-close") {
    driver::RunAboutClose(argument);
  } else if (phase == L"system-menu-open") {
    driver::RunSystemMenuOpen();
  } else if (phase == L"system-menu-choose-last") {
    driver::RunSystemMenuChooseLast();
  } else if (phase == L"minimise-restore") {
    driver::RunMinimiseRestore();
  } else if (phase == L"end") {
    driver::RunEnd(argument);
  } else {
    driver::Check(false, L"known phase", L"\"" + phase + L"\"");
  }
  return driver::Summary();
}
