// What the user asked wavelode-cli to do, parsed from the raw arguments.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "search/BlockListing.h"

namespace wavelode {

enum class CliCommand {
  kHelp,
  kVersion,
  kScan,
  kSave,
  kExport,
  kShow,
  kListen,
  kRepair,
  kUsageError
};

// How scan prints what it found.
enum class ScanOutput {
  kReport,         // each file's summary and its sets with their waves
  kJson,           // one JSON document
  kTable,          // one line per set: file, rank, offset, hex offset, index
  kFilesWithSets,  // only the names of the files that hold a set
};

struct CliRequest {
  CliCommand command = CliCommand::kUsageError;
  std::string helpTopic;  // kHelp: a command name, empty for the overview; kUsageError: the
                          // command whose line was wrong, empty when none was recognised
  std::vector<std::filesystem::path> inputs;  // files, folders, "-" for standard input
  ListingOptions listing;                     // which sets, in which order (scan, save)
  ScanOutput output = ScanOutput::kReport;    // scan
  bool recursive = false;                     // scan: search folders and everything below
  bool verbose = false;                       // scan: report files without sets too
  bool nullEnded = false;                     // scan -l, --table: names end with NUL, unescaped
  bool raw = false;                           // an archive's own bytes, not its members
  std::vector<int> ranks;                     // --rank, 1-based; empty: rank 1
  bool allRanks = false;                      // save --all
  std::optional<std::int64_t> offset;         // --offset: the block there, no search
  std::filesystem::path outputFile;           // save, export, listen: --output
  std::filesystem::path outputDirectory;      // save --directory
  bool banks = false;                         // save --directory --bank: .fxb instead of .dat
  std::string format;                         // export --format: a format name, or empty
  std::filesystem::path svg;                  // show --svg FILE, scan --svg FOLDER; or empty
  std::filesystem::path html;                 // scan --html: the page to write; or empty
  double frequency = 440.0;                   // listen --note, in Hz (A4 unless given)
  double seconds = 1.0;                       // listen --seconds: per wave
  std::string error;                          // kUsageError: what was wrong
};

// One argument as the platform hands it over (wide on Windows).
using NativeArg = std::filesystem::path::string_type;

// Parses the arguments after the program name: the command first, then its
// options and file names in any order; "--" ends the options. Never fails: a
// bad command line gives kUsageError with a message.
CliRequest ParseCommandLine(const std::vector<NativeArg>& args);

}  // namespace wavelode
