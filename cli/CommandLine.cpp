// Option parsing by hand: the options are few, and the same code must read
// narrow arguments on Linux and wide ones on Windows.
#include "cli/CommandLine.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "base/Utf8Text.h"
#include "cli/NoteName.h"
#include "export/AuditionWriter.h"
#include "export/ExportFormat.h"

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

std::string ForMessage(const NativeArg& arg) {
  return PathForDisplay(std::filesystem::path(arg));
}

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

// An offset is decimal, or hexadecimal after "0x"; it must fit the signed
// 32-bit offsets that sources are limited to.
bool ParseOffset(const std::string& text, std::int32_t* offset) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::size_t begin = hex ? 2 : 0;
  if (text.size() <= begin) return false;
  std::int64_t value = 0;
  for (std::size_t i = begin; i < text.size(); ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    value = value * (hex ? 16 : 10) + digit;
    if (value > INT32_MAX) return false;
  }
  *offset = static_cast<std::int32_t>(value);
  return true;
}

// Seconds are a plain decimal number such as 1, 0.5 or 2.25.
bool ParseSeconds(const std::string& text, double* seconds) {
  if (text.empty() || text.size() > 12) return false;
  double value = 0;
  double scale = 0;  // 0 before the point, then 0.1, 0.01, ...
  bool anyDigit = false;
  for (char c : text) {
    if (c == '.' && scale == 0) {
      scale = 1;
      continue;
    }
    if (c < '0' || c > '9') return false;
    anyDigit = true;
    if (scale == 0) {
      value = value * 10 + (c - '0');
    } else {
      scale /= 10;
      value += scale * (c - '0');
    }
  }
  if (!anyDigit) return false;
  *seconds = value;
  return true;
}

// The options that take a value, each with the commands it applies to.
enum class ValueOption { kRank, kOutput, kOffset, kFormat, kSvg, kNote, kSeconds };

struct ValueOptionName {
  ValueOption option;
  const char* longName;   // "--rank"
  const char* shortName;  // "-r", or nullptr
};

constexpr ValueOptionName kValueOptions[] = {
    {ValueOption::kRank, "--rank", "-r"},          {ValueOption::kOutput, "--output", "-o"},
    {ValueOption::kOffset, "--offset", nullptr},   {ValueOption::kFormat, "--format", "-f"},
    {ValueOption::kSvg, "--svg", nullptr},         {ValueOption::kNote, "--note", nullptr},
    {ValueOption::kSeconds, "--seconds", nullptr},
};

bool Applies(ValueOption option, CliCommand command) {
  switch (option) {
    case ValueOption::kRank:
      return command != CliCommand::kScan;
    case ValueOption::kOffset:
      return command == CliCommand::kExport || command == CliCommand::kShow ||
             command == CliCommand::kListen;
    case ValueOption::kOutput:
      return command == CliCommand::kSave || command == CliCommand::kExport ||
             command == CliCommand::kListen;
    case ValueOption::kFormat:
      return command == CliCommand::kExport;
    case ValueOption::kSvg:
      return command == CliCommand::kScan || command == CliCommand::kShow;
    case ValueOption::kNote:
    case ValueOption::kSeconds:
      return command == CliCommand::kListen;
  }
  return false;
}

const char* CommandName(CliCommand command) {
  switch (command) {
    case CliCommand::kScan:
      return "scan";
    case CliCommand::kSave:
      return "save";
    case CliCommand::kExport:
      return "export";
    case CliCommand::kShow:
      return "show";
    case CliCommand::kListen:
      return "listen";
    default:
      return "";
  }
}

// Stores one option's value in the request; returns the usage error, or an
// empty text when the value is good.
std::string TakeValue(ValueOption option, const NativeArg& value, CliRequest& request) {
  const std::string text = ForMessage(value);
  switch (option) {
    case ValueOption::kRank:
      if (!ParseRank(value, &request.rank))
        return "invalid rank '" + text + "': expected a whole number from 1";
      break;
    case ValueOption::kOutput:
      if (value.empty()) return "the output file name is empty";
      request.output = value;
      break;
    case ValueOption::kOffset:
      if (!ParseOffset(text, &request.offset)) {
        return "invalid offset '" + text +
               "': expected a decimal or 0x hexadecimal number below 2 GiB";
      }
      request.byOffset = true;
      break;
    case ValueOption::kFormat: {
      ExportFormat format;
      if (!ExportFormatByName(text, &format)) {
        return "unknown format '" + text + "' (expected one of: " + ExportFormatList() + ")";
      }
      request.format = text;
      break;
    }
    case ValueOption::kSvg:
      if (value.empty()) return "the SVG file name is empty";
      request.svg = value;
      break;
    case ValueOption::kNote:
      if (!FrequencyOfNote(text, &request.frequency)) {
        return "invalid note '" + text + "': expected a name such as A4, C#3 or Eb5";
      }
      if (request.frequency > kMaxAuditionFrequency) {
        return "note '" + text + "' is too high: a 32-step wave plays at most 1378 Hz at 44.1 kHz";
      }
      break;
    case ValueOption::kSeconds:
      if (!ParseSeconds(text, &request.seconds) || request.seconds <= 0 || request.seconds > 60) {
        return "invalid length '" + text +
               "': expected seconds per wave, more than 0 and at most 60";
      }
      break;
  }
  return std::string();
}

}  // namespace

CliRequest ParseCommandLine(const std::vector<NativeArg>& args) {
  CliRequest request;
  bool haveCommand = false;
  bool optionsEnded = false;
  std::vector<std::pair<ValueOption, NativeArg>> given;  // in the order typed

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
      if (Equals(arg, "--json")) {
        request.json = true;
        continue;
      }
      // Value options accept "--name VALUE", "--name=VALUE" and "-x VALUE".
      bool known = false;
      for (const ValueOptionName& name : kValueOptions) {
        const std::string withEquals = std::string(name.longName) + "=";
        if (Equals(arg, name.longName) ||
            (name.shortName != nullptr && Equals(arg, name.shortName))) {
          if (i + 1 >= args.size())
            return UsageError("option " + ForMessage(arg) + " needs a value");
          given.emplace_back(name.option, args[++i]);
          known = true;
          break;
        }
        if (StartsWith(arg, withEquals.c_str())) {
          given.emplace_back(name.option, arg.substr(withEquals.size()));
          known = true;
          break;
        }
      }
      if (!known) return UsageError("unknown option " + ForMessage(arg));
      continue;
    }

    if (!haveCommand) {
      haveCommand = true;
      if (Equals(arg, "scan")) {
        request.command = CliCommand::kScan;
      } else if (Equals(arg, "save")) {
        request.command = CliCommand::kSave;
      } else if (Equals(arg, "export")) {
        request.command = CliCommand::kExport;
      } else if (Equals(arg, "show")) {
        request.command = CliCommand::kShow;
      } else if (Equals(arg, "listen")) {
        request.command = CliCommand::kListen;
      } else {
        return UsageError("unknown command '" + ForMessage(arg) +
                          "' (expected scan, save, export, show or listen)");
      }
      continue;
    }
    if (arg.empty()) return UsageError("an empty file name was given");
    request.files.emplace_back(arg);
  }

  if (!haveCommand)
    return UsageError("no command given (expected scan, save, export, show or listen)");
  const std::string command = CommandName(request.command);
  bool haveRank = false;
  bool haveOutput = false;
  for (const auto& [option, value] : given) {
    if (!Applies(option, request.command)) {
      for (const ValueOptionName& name : kValueOptions) {
        if (name.option == option)
          return UsageError(std::string(name.longName) + " does not apply to " + command);
      }
    }
    const std::string error = TakeValue(option, value, request);
    if (!error.empty()) return UsageError(error);
    haveRank = haveRank || option == ValueOption::kRank;
    haveOutput = haveOutput || option == ValueOption::kOutput;
  }
  if (request.json && request.command != CliCommand::kScan)
    return UsageError("--json does not apply to " + command);

  if (request.command == CliCommand::kScan) {
    if (request.files.empty()) return UsageError("scan needs at least one file");
    return request;
  }
  if (request.files.size() != 1) return UsageError(command + " needs exactly one file");
  if (haveRank && request.byOffset) return UsageError("give either --rank or --offset, not both");
  const bool needsOutput = request.command != CliCommand::kShow;
  if (needsOutput && !haveOutput) return UsageError(command + " needs --output FILE");
  return request;
}

std::string UsageText() {
  return "Usage:\n"
         "  wavelode-cli scan FILE... [--json] [--svg FOLDER]\n"
         "  wavelode-cli save FILE --output OUT [--rank N]\n"
         "  wavelode-cli export FILE (--rank N | --offset X) --output OUT [--format F]\n"
         "  wavelode-cli show FILE (--rank N | --offset X) [--svg OUT]\n"
         "  wavelode-cli listen FILE (--rank N | --offset X) --output OUT.wav [--note A4] "
         "[--seconds 1]\n"
         "\n"
         "Searches files for sets of eight 32-sample, 4-bit waveforms (256-byte\n"
         "blocks) and ranks them by how wave-like they look.\n"
         "\n"
         "  scan          list every candidate of each FILE: rank, offset, score\n"
         "                and its eight waves\n"
         "  save          write candidate N of FILE to OUT: a preset bank when OUT\n"
         "                ends in .fxb (lower case), else the raw 256-byte dump\n"
         "  export        write a set in the format F, or else the one OUT's\n"
         "                extension names:\n"
         "                  fxb      the plug-in's preset bank\n"
         "                  dat      the raw 256-byte dump\n"
         "                  fuw      eight Furnace wavetables, OUT-1.fuw .. OUT-8.fuw\n"
         "                  dmw      eight DefleMask wavetables, OUT-1.dmw .. OUT-8.dmw\n"
         "                  wt       a Surge wavetable of eight 32-sample frames\n"
         "                  wav      a WAV of eight 32-sample frames ('srge' chunk)\n"
         "                  wav2048  a WAV of eight 2048-sample frames ('clm ' chunk)\n"
         "  show          draw the eight waves of a set as text bar graphs\n"
         "  listen        write a WAV that plays each wave of a set in turn\n"
         "\n"
         "Options:\n"
         "  --json        scan: print one JSON document instead of text\n"
         "  --svg FOLDER  scan: write a sheet of each file's best set into FOLDER\n"
         "  --svg OUT     show: also write the set as an SVG sheet to OUT\n"
         "  -r, --rank N  the candidate to use, 1 = best (default 1)\n"
         "  --offset X    export, show, listen: the block at offset X (decimal, or\n"
         "                hexadecimal after 0x) instead of a ranked candidate; it\n"
         "                must pass the same tests as the search's candidates\n"
         "  -o, --output OUT\n"
         "                save, export, listen: the file to write\n"
         "  -f, --format F\n"
         "                export: one of fxb, dat, fuw, dmw, wt, wav, wav2048\n"
         "  --note NOTE   listen: the pitch, such as A4 (default), C#3 or Eb5\n"
         "  --seconds S   listen: how long each wave plays (default 1)\n"
         "  --            end of options; later arguments are file names\n"
         "  -h, --help    show this help\n"
         "  --version     show the version\n"
         "\n"
         "A save or export writes beside OUT and replaces it only when complete;\n"
         "of the eight files of fuw and dmw, all are written or none.\n"
         "\n"
         "Exit status: 0 when some file had candidates (save, export, show,\n"
         "listen: when done), 1 when none had (or the block at the offset is no\n"
         "set), 2 on any error.\n";
}

}  // namespace wavelode
