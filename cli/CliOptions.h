// The options of wavelode-cli, one table for the parser, the help and the
// suggestions for misspelt names.
#pragma once

#include <string_view>
#include <vector>

namespace wavelode {

enum class OptionId {
  kHelp,
  kVersion,
  kJson,
  kTable,
  kFilesWithSets,
  kRecursive,
  kRaw,
  kWindow,
  kLayout,
  kMinIndex,
  kLimit,
  kRank,
  kAll,
  kOffset,
  kOutput,
  kDirectory,
  kBank,
  kFormat,
  kSvg,
  kHtml,
  kNote,
  kSeconds,
  kVerbose,
  kNull,
};

// Commands as bits, so one option can serve several.
constexpr unsigned kForScan = 1u << 0;
constexpr unsigned kForSave = 1u << 1;
constexpr unsigned kForExport = 1u << 2;
constexpr unsigned kForShow = 1u << 3;
constexpr unsigned kForListen = 1u << 4;
// The commands that act on one source's sets, chosen by rank or offset.
constexpr unsigned kForOneSource = kForSave | kForExport | kForShow | kForListen;
constexpr unsigned kForAny = kForScan | kForOneSource;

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
constexpr std::string_view kExportName = "export";
constexpr std::string_view kShowName = "show";
constexpr std::string_view kListenName = "listen";
constexpr std::string_view kHelpName = "help";
// Takes one folder and no options, so it stays out of the option table.
constexpr std::string_view kRepairName = "repair";

}  // namespace wavelode
