// `wavelode-cli scan`: reports the sets of each file, folder or pipe.
#pragma once

#include "cli/commands/CliRequest.h"
#include "cli/terminal/Console.h"

namespace wavelode {

// Lists every source the request's inputs name, in turn, and prints each
// one's result as soon as it is known, in the request's output form. A source
// that cannot be read is reported on stderr and the others are still read;
// with more than one source a summary follows on stderr. Returns kExitFound,
// kExitNoneFound or kExitError (any error wins, as in grep).
int RunScan(const CliRequest& request, Console& console);

}  // namespace wavelode
