// `wavelode-cli save`: writes listed sets, or the block at an offset, as
// preset banks or raw dumps.
#pragma once

#include <string>

#include "cli/commands/CliRequest.h"
#include "cli/terminal/Console.h"

namespace wavelode {

// With --offset: checks the block there and saves it without a search.
// Otherwise lists the source once, as scan would with the same options, and
// saves each picked rank to --output or to a new name in --directory, saying
// where each went. Returns kExitFound when every save worked, kExitNoneFound
// when the source has no set, kExitError on any other failure.
int RunSave(const CliRequest& request, Console& console);

// What a save that finished reports as saved, for an error that follows it:
// "; OUT was saved", or the folder that every set went into.
std::string WhatSaveSaved(const CliRequest& request);

}  // namespace wavelode
