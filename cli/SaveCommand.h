// `wavelode-cli save FILE --rank N --output OUT`: writes one candidate as a
// preset bank (OUT ending in ".fxb") or as the raw dump.
#pragma once

#include "cli/CommandLine.h"
#include "cli/Console.h"

namespace wavelode {

// Searches the request's file, then saves candidate `rank` (1-based) to
// `output` and says what was written. Returns kExitFound on success,
// kExitNoneFound when the file has no candidate, kExitError on any other
// failure.
int RunSave(const CliRequest& request, Console& console);

}  // namespace wavelode
