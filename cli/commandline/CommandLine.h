// Reading the raw arguments of wavelode-cli into a request, as the command
// table says each command's line goes.
#pragma once

#include <filesystem>
#include <vector>

#include "cli/commands/CliRequest.h"

namespace wavelode {

// One argument as the platform hands it over (wide on Windows).
using NativeArg = std::filesystem::path::string_type;

// Parses the arguments after the program name: the command first, then its
// options and file names in any order; "--" ends the options. Never fails: a
// bad command line gives kUsageError with a message.
CliRequest ParseCommandLine(const std::vector<NativeArg>& args);

}  // namespace wavelode
