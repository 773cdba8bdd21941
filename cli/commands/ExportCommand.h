// `wavelode-cli export FILE (--rank N | --offset X) -o OUT [--format F]`:
// writes one set in any format a tracker or synth reads.
#pragma once

#include <string>

#include "cli/commands/CliRequest.h"
#include "cli/terminal/Console.h"

namespace wavelode {

// The format is F, or else the one OUT's extension names; an extension that
// names none is refused before anything is read or written. Returns
// kExitFound when every file was written, kExitNoneFound when the file has
// no candidate or the block at the offset is no set, kExitError otherwise.
int RunExport(const CliRequest& request, Console& console);

// What an export that finished reports as saved, for an error that follows it.
std::string WhatExportSaved(const CliRequest& request);

}  // namespace wavelode
