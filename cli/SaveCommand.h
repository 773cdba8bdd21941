// `wavelode-cli save FILE --rank N --output OUT`: writes one candidate as a
// preset bank (OUT ending in ".fxb") or as the raw dump.
#pragma once

#include <filesystem>

#include "cli/Console.h"

namespace wavelode {

// Searches `file`, then saves candidate `rank` (1-based) to `output` and says
// what was written. Returns kExitFound on success, kExitNoneFound when the
// file has no candidate, kExitError on any other failure.
int RunSave(const std::filesystem::path& file, int rank, const std::filesystem::path& output, Console& console);

}  // namespace wavelode
