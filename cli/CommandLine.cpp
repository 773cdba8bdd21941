// Option parsing by hand: the options are few, and the same code must read
// narrow arguments on Linux and wide ones on Windows.
#include "cli/CommandLine.h"

#include <cstddef>

#include "base/Utf8Text.h"

namespace wavelode {
namespace {

// Arguments are compared with ASCII literals; any non-ASCII unit differs.
bool Equals(const NativeArg& arg, const char* literal) {
  std::size_t i = 0;
  for (; literal[i] != '\0'; ++i) {
    if (i >= arg.size() || arg[i] != static_cast<NativeArg::value_type>(literal[i])) return false;
  }
  return i == arg.size();
}

bool StartsWith(const NativeArg& arg, const char* literal) {
  for (std::size_t i = 0; literal[i] != '\0'; ++i) {
    if (i >= arg.size() || arg[i] != static_cast<NativeArg::value_type>(literal[i])) return false;
  }
  return true;
}

std::string ForMessage(const NativeArg& arg) { return PathForDisplay(std::filesystem::path(arg)); }

// A rank is a plain positive decimal number; anything else is refused
// rather than read as far as it goes.
bool ParseRank(const NativeArg& text, int* rank) {
  if (text.empty() || text.size() > 9) return false;
  int value = 0;
  for (auto unit : text) {
    if (unit < '0' || unit > '9') return false;
    value = value * 10 + static_cast<int>(unit - '0');
  }
  if (value < 1) return false;
  *rank = value;
  return true;
}

CliRequest UsageError(std::string message) {
  CliRequest request;
  request.command = CliCommand::kUsageError;
  request.error = std::move(message);
  return request;
}

}  // namespace

CliRequest ParseCommandLine(const std::vector<NativeArg>& args) {
  CliRequest request;
  bool haveCommand = false;
  bool haveRank = false;
  bool haveOutput = false;
  bool optionsEnded = false;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const NativeArg& arg = args[i];
    const bool looksLikeOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';

    if (looksLikeOption && Equals(arg, "--")) {
      optionsEnded = true;
      continue;
    }
    if (looksLikeOption && (Equals(arg, "--help") || Equals(arg, "-h"))) {
      request.command = CliCommand::kHelp;
      return request;
    }
    if (looksLikeOption && Equals(arg, "--version")) {
      request.command = CliCommand::kVersion;
      return request;
    }
    if (looksLikeOption) {
      // Value options accept "--name VALUE", "--name=VALUE" and "-x VALUE".
      NativeArg value;
      bool isRank = false, isOutput = false;
      if (Equals(arg, "--rank") || Equals(arg, "-r") || Equals(arg, "--output") || Equals(arg, "-o")) {
        isRank = Equals(arg, "--rank") || Equals(arg, "-r");
        isOutput = !isRank;
        if (i + 1 >= args.size()) return UsageError("option " + ForMessage(arg) + " needs a value");
        value = args[++i];
      } else if (StartsWith(arg, "--rank=")) {
        isRank = true;
        value = arg.substr(7);
      } else if (StartsWith(arg, "--output=")) {
        isOutput = true;
        value = arg.substr(9);
      } else if (Equals(arg, "--json")) {
        request.json = true;
        continue;
      } else {
        return UsageError("unknown option " + ForMessage(arg));
      }
      if (isRank) {
        if (!ParseRank(value, &request.rank)) {
          return UsageError("invalid rank '" + ForMessage(value) + "': expected a whole number from 1");
        }
        haveRank = true;
      }
      if (isOutput) {
        if (value.empty()) return UsageError("the output file name is empty");
        request.output = value;
        haveOutput = true;
      }
      continue;
    }

    if (!haveCommand) {
      haveCommand = true;
      if (Equals(arg, "scan")) {
        request.command = CliCommand::kScan;
      } else if (Equals(arg, "save")) {
        request.command = CliCommand::kSave;
      } else {
        return UsageError("unknown command '" + ForMessage(arg) + "' (expected scan or save)");
      }
      continue;
    }
    if (arg.empty()) return UsageError("an empty file name was given");
    request.files.emplace_back(arg);
  }

  if (!haveCommand) return UsageError("no command given (expected scan or save)");
  if (request.command == CliCommand::kScan) {
    if (request.files.empty()) return UsageError("scan needs at least one file");
    if (haveRank || haveOutput) return UsageError("--rank and --output belong to save, not scan");
  } else {
    if (request.files.size() != 1) return UsageError("save needs exactly one file");
    if (!haveOutput) return UsageError("save needs --output FILE");
    if (request.json) return UsageError("--json belongs to scan, not save");
  }
  return request;
}

std::string UsageText() {
  return "Usage:\n"
         "  wavelode-cli scan FILE... [--json]\n"
         "  wavelode-cli save FILE --output OUT [--rank N]\n"
         "\n"
         "Searches files for sets of eight 32-sample, 4-bit waveforms (256-byte\n"
         "blocks) and ranks them by how wave-like they look.\n"
         "\n"
         "  scan          list every candidate of each FILE: rank, offset, score\n"
         "                and its eight waves\n"
         "  save          write candidate N of FILE to OUT: a preset bank when OUT\n"
         "                ends in .fxb (lower case), else the raw 256-byte dump\n"
         "\n"
         "Options:\n"
         "  --json        scan: print one JSON document instead of text\n"
         "  -r, --rank N  save: the candidate to write, 1 = best (default 1)\n"
         "  -o, --output OUT\n"
         "                save: the file to write\n"
         "  --            end of options; later arguments are file names\n"
         "  -h, --help    show this help\n"
         "  --version     show the version\n"
         "\n"
         "Exit status: 0 when some file had candidates (save: when it was\n"
         "written), 1 when none had, 2 on any error.\n";
}

}  // namespace wavelode
