// `wavelode-cli listen FILE (--rank N | --offset X) -o OUT.wav [--note A4]
// [--seconds 1]`: an audition WAV of a set, each wave in turn.
#pragma once

#include <string>

#include "cli/commands/CliRequest.h"
#include "cli/terminal/Console.h"

namespace wavelode {

// Returns kExitFound when the WAV was written, kExitNoneFound when the file
// has no candidate or the block at the offset is no set, kExitError otherwise.
int RunListen(const CliRequest& request, Console& console);

// What a listen that finished reports as saved, for an error that follows it.
std::string WhatListenSaved(const CliRequest& request);

}  // namespace wavelode
