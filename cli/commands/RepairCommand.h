// `wavelode-cli repair DIR`: finishes the saves into a folder that were
// killed part way.
#pragma once

#include "cli/commands/CliRequest.h"
#include "cli/terminal/Console.h"

namespace wavelode {

// Repairs the journals of killed saves in the request's one input, a folder,
// and says how many it repaired. Returns kExitFound when nothing is left to
// repair, kExitError when the input is no folder or a save could not be
// repaired.
int RunRepair(const CliRequest& request, Console& console);

}  // namespace wavelode
