// What the user asked wavelode-cli to do, parsed from the raw arguments.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace wavelode {

enum class CliCommand { kHelp, kVersion, kScan, kSave, kUsageError };

struct CliRequest {
  CliCommand command = CliCommand::kUsageError;
  std::vector<std::filesystem::path> files;  // scan: one or more; save: exactly one
  bool json = false;                          // scan --json
  int rank = 1;                               // save --rank, 1-based
  std::filesystem::path output;               // save --output
  std::string error;                          // kUsageError: what was wrong
};

// One argument as the platform hands it over (wide on Windows).
using NativeArg = std::filesystem::path::string_type;

// Parses the arguments after the program name. Options may come before or
// after the file names; "--" ends them. Never fails: a bad command line gives
// kUsageError with a message.
CliRequest ParseCommandLine(const std::vector<NativeArg>& args);

// The text of --help.
std::string UsageText();

}  // namespace wavelode
