// wavelode-work-driver: works the running Wavelode.exe through a search,
// browsing and saving, one phase per call (see WorkPhases.h), and prints
// ok/FAIL lines and a summary. Usage: wavelode-work-driver PHASE [ARG...]
#include <windows.h>

#include <string>
#include <vector>

#include "Report.h"
#include "WorkPhases.h"

int wmain(int argc, wchar_t** argv) {
  const std::wstring phase = argc > 1 ? argv[1] : L"";
  std::vector<std::wstring> args;
  for (int i = 2; i < argc; ++i) args.emplace_back(argv[i]);
  if (!driver::RunWorkPhase(phase, args))
    driver::Check(false, L"known phase", L"\"" + phase + L"\"");
  return driver::Summary();
}
