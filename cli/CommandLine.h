// What the user asked wavelode-cli to do, parsed from the raw arguments.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace wavelode {

enum class CliCommand { kHelp, kVersion, kScan, kSave, kExport, kShow, kListen, kUsageError };

struct CliRequest {
  CliCommand command = CliCommand::kUsageError;
  std::vector<std::filesystem::path> files;  // scan: one or more; the others: exactly one
  bool json = false;                         // scan --json
  int rank = 1;                              // --rank, 1-based
  bool byOffset = false;                     // --offset given: the block there, not a rank
  std::int32_t offset = 0;                   // --offset, 0 .. 2^31 - 1
  std::filesystem::path output;              // save, export, listen: --output
  std::string format;                        // export --format: a format name, or empty
  std::filesystem::path svg;                 // show --svg FILE, scan --svg FOLDER; or empty
  double frequency = 440.0;                  // listen --note, in Hz (A4 unless given)
  double seconds = 1.0;                      // listen --seconds: per wave
  std::string error;                         // kUsageError: what was wrong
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
