// What the user asked a command of wavelode-cli to do: the parsed line that
// the commands read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/BlockListing.h"

namespace wavelode {

// What the program does with the line.
enum class CliAction {
  kHelp,
  kVersion,
  kRun,  // the command `CliRequest::command` names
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
  CliAction action = CliAction::kUsageError;
  std::string_view command;  // kRun: the command's name as the command table spells it
  std::string helpTopic;     // kHelp: a command name, empty for the overview; kUsageError: the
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

}  // namespace wavelode
