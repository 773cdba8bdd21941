// The options of wavelode-cli, one table for the parser, the help and the
// suggestions for misspelt names.
#pragma once

#include <string_view>
#include <vector>

namespace wavelode {

enum class OptionId {
  kHelp, kVersion,
  kJson, kTable, kFilesWithSets, kRecursive,
  kWindow, kLayout, kMinScore, kLimit,
  kRank, kAll, kOffset, kOutput, kDirectory, kBank,
};

// Commands as bits, so one option can serve several.
constexpr unsigned kForScan = 1u << 0;
constexpr unsigned kForSave = 1u << 1;
constexpr unsigned kForAny = kForScan | kForSave;

struct CliOption {
  OptionId id;
  std::string_view longName;   // without the leading "--"
  char shortName;              // '\0' when there is none
  std::string_view valueName;  // empty for a flag
  unsigned commands;           // where it may be given
  std::string_view help;       // one or more lines, wrapped by the help text
};

const std::vector<CliOption>& CliOptionTable();

// The names of the commands, as typed.
constexpr std::string_view kScanName = "scan";
constexpr std::string_view kSaveName = "save";
constexpr std::string_view kHelpName = "help";

}  // namespace wavelode
