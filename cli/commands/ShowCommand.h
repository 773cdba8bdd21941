// `wavelode-cli show FILE (--rank N | --offset X) [--svg OUT]`: the eight
// waves of a set as text bar graphs, and optionally as an SVG sheet.
#pragma once

#include "cli/commands/CliRequest.h"
#include "cli/terminal/Console.h"

namespace wavelode {

// Returns kExitFound when the set was shown (and the sheet written),
// kExitNoneFound when the file has no candidate or the block at the offset is
// no set, kExitError otherwise.
int RunShow(const CliRequest& request, Console& console);

}  // namespace wavelode
