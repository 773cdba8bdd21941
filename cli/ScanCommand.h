// `wavelode-cli scan FILE... [--json] [--svg FOLDER]`: reports the candidates
// of each file.
#pragma once

#include <filesystem>
#include <vector>

#include "cli/Console.h"

namespace wavelode {

// Searches every file in turn and prints its report as text or as one JSON
// document. A file that cannot be searched is reported on stderr and the
// others are still searched. With a `svgFolder`, each file with sets also gets
// a sheet of its best set there. Returns kExitFound, kExitNoneFound or kExitError.
int RunScan(const std::vector<std::filesystem::path>& files, bool json,
            const std::filesystem::path& svgFolder, Console& console);

}  // namespace wavelode
