// Option parsing driven by the option table: the command comes first, and
// decides which options exist (and what a short name means).
#include "cli/CommandLine.h"

#include <cstddef>
#include <string_view>

#include "base/Utf8Text.h"
#include "cli/CliOptions.h"
#include "cli/NoteName.h"
#include "cli/Suggest.h"
#include "export/AuditionWriter.h"
#include "export/ExportFormat.h"
#include "search/ByteSource.h"
#include "search/WaveBlock.h"

namespace wavelode {
namespace {

// Numbers longer than this are refused rather than allowed to overflow.
constexpr std::size_t kMaxDigits = 10;

// Gives the text that the parser compares and prints. File names are stored from the native
// argument instead, so they do not depend on this conversion.
std::string Utf8(const NativeArg& arg) {
  return PathForDisplay(std::filesystem::path(arg));
}

// Takes digits alone: a sign, a space or an empty text fails, and then *value keeps what it had.
// Ten digits reach 9,999,999,999 at most, which fits 64 bits but not 32, so callers that narrow
// the result check its range first.
bool ParseWhole(std::string_view text, std::int64_t* value) {
  if (text.empty() || text.size() > kMaxDigits) return false;
  std::int64_t result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + (c - '0');
  }
  *value = result;
  return true;
}

// Decimal, or "0x" and hex digits: the forms the reports print offsets in.
bool ParseOffset(std::string_view text, std::int64_t* value) {
  // A bare "0x" is too short for this branch and falls through to ParseWhole, which refuses it at
  // the 'x'.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    // Eight hex digits give at most 0xFFFFFFFF, so the 64-bit result cannot overflow.
    if (text.size() > 2 + 8) return false;
    std::int64_t result = 0;
    for (char c : text.substr(2)) {
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) return false;
      // "0x5DC" goes 5, then 5 * 16 + 13 = 93, then 93 * 16 + 12 = 1500.
      result = result * 16 + digit;
    }
    *value = result;
    return true;
  }
  return ParseWhole(text, value);
}

// Seconds are a plain decimal number such as 1, 0.5 or 2.25.
bool ParseSeconds(std::string_view text, double* seconds) {
  if (text.empty() || text.size() > 12) return false;
  double value = 0;
  double scale = 0;  // 0 before the point, then 0.1, 0.01, ...
  bool anyDigit = false;
  for (char c : text) {
    // A second point finds scale no longer 0, falls through to the digit test and is refused
    // there.
    if (c == '.' && scale == 0) {
      scale = 1;
      continue;
    }
    if (c < '0' || c > '9') return false;
    anyDigit = true;
    if (scale == 0) {
      value = value * 10 + (c - '0');
    } else {
      // For "2.25" the value is 2 at the point; then scale 0.1 adds 0.2 and scale 0.01 adds 0.05.
      scale /= 10;
      value += scale * (c - '0');
    }
  }
  // Refuses a lone "."; ".5" and "5." both pass, since one digit on either side is enough.
  if (!anyDigit) return false;
  *seconds = value;
  return true;
}

struct CommandEntry {
  CliCommand command;
  std::string_view name;
  unsigned bit;
};

// Help and repair have no row here, so CommandByName answers kUsageError for their names and they
// must be dealt with before it is asked. The order of the rows is the order in which messages list
// the commands.
constexpr CommandEntry kCommands[] = {
    {CliCommand::kScan, kScanName, kForScan},       {CliCommand::kSave, kSaveName, kForSave},
    {CliCommand::kExport, kExportName, kForExport}, {CliCommand::kShow, kShowName, kForShow},
    {CliCommand::kListen, kListenName, kForListen},
};

// Written out by hand, because it also names repair and help; a new row in kCommands does not
// reach it.
constexpr const char* kCommandList = "scan, save, export, show, listen, repair or help";

// Yields 0 for a command without a row. No option's bits meet 0, so such a command finds no
// options at all.
unsigned CommandBit(CliCommand command) {
  for (const CommandEntry& entry : kCommands) {
    if (entry.command == command) return entry.bit;
  }
  return 0;
}

std::string_view CommandName(CliCommand command) {
  for (const CommandEntry& entry : kCommands) {
    if (entry.command == command) return entry.name;
  }
  return "";
}

// "save, export and listen": the commands among `bits`.
std::string CommandNames(unsigned bits) {
  std::vector<std::string_view> names;
  for (const CommandEntry& entry : kCommands) {
    if (bits & entry.bit) names.push_back(entry.name);
  }
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

// kUsageError when `name` is no command.
CliCommand CommandByName(std::string_view name) {
  for (const CommandEntry& entry : kCommands) {
    if (entry.name == name) return entry.command;
  }
  return CliCommand::kUsageError;
}

// The views point at string constants, so they stay valid after the list itself is gone.
std::vector<std::string_view> AllCommandNames() {
  std::vector<std::string_view> names;
  for (const CommandEntry& entry : kCommands) names.push_back(entry.name);
  return names;
}

std::string Shown(const CliOption& option) {
  return "--" + std::string(option.longName);
}

// " (did you mean 'x'?)" when a known name is close, else `otherwise`.
std::string DidYouMean(const std::string& suggestion, const std::string& otherwise = "") {
  return suggestion.empty() ? otherwise : " (did you mean '" + suggestion + "'?)";
}

// Starts from a fresh request, so nothing parsed before the error is carried along. The help topic
// is left for ParseCommandLine to fill in, as it knows which command was typed.
CliRequest UsageError(std::string message) {
  CliRequest request;
  request.command = CliCommand::kUsageError;
  request.error = std::move(message);
  return request;
}

// What the options said beyond the request's own fields, for the checks at the end.
struct Seen {
  const CliOption* output = nullptr;  // --json, --table or -l
  bool window = false;
  const CliOption* listingTuning = nullptr;  // --min-index or --limit
  // Set when a threshold was typed, so that the default for packed layouts does not replace it.
  bool minScore = false;
  bool layout = false;
  bool rank = false;
};

// Applies one option with its value; returns an error text, empty on success.
std::string Apply(const CliOption& option, const std::string& value, CliRequest& request,
                  Seen& seen) {
  std::int64_t number = 0;
  switch (option.id) {
    case OptionId::kHelp:
    case OptionId::kVersion:
      return "";  // handled before
    case OptionId::kJson:
    case OptionId::kTable:
    case OptionId::kFilesWithSets:
      // Compares ids, so giving --json twice is accepted while --json with --table is not.
      if (seen.output && seen.output->id != option.id)
        return "choose one of --json, --table and --files-with-sets";
      seen.output = &option;
      request.output = option.id == OptionId::kJson    ? ScanOutput::kJson
                       : option.id == OptionId::kTable ? ScanOutput::kTable
                                                       : ScanOutput::kFilesWithSets;
      return "";
    case OptionId::kRecursive:
      request.recursive = true;
      return "";
    case OptionId::kVerbose:
      request.verbose = true;
      return "";
    case OptionId::kNull:
      request.nullEnded = true;
      return "";
    case OptionId::kRaw:
      request.raw = true;
      return "";
    case OptionId::kWindow:
      seen.window = true;
      request.listing.mode = ListingMode::kWindow;
      return "";
    case OptionId::kLayout:
      if (!LayoutFromName(value, &request.listing.layout)) {
        return "invalid layout '" + value + "'" +
               DidYouMean(ClosestName(value, {"byte", "packed-hi", "packed-lo"}),
                          " (expected byte, packed-hi or packed-lo)");
      }
      // Naming the byte layout does not count, so "--layout byte" can stand beside --window. The
      // last --layout decides, since each one sets this anew.
      seen.layout = request.listing.layout != WaveLayout::kByte;
      return "";
    case OptionId::kMinIndex:
      // The upper bound makes the cast below lossless: ten digits can exceed what an int32 holds.
      if (!ParseWhole(value, &number) || number < kAcceptScore || number > INT32_MAX) {
        return "invalid index threshold '" + value + "': expected a whole number from " +
               std::to_string(kAcceptScore) + " (no block under it is accepted)";
      }
      request.listing.minScore = static_cast<std::int32_t>(number);
      seen.listingTuning = &option;
      seen.minScore = true;
      return "";
    case OptionId::kLimit:
      if (!ParseWhole(value, &number))
        return "invalid limit '" + value + "': expected a whole number (0 lists every set)";
      request.listing.limit = number;
      seen.listingTuning = &option;
      return "";
    case OptionId::kRank: {
      // A later --rank replaces the earlier list instead of adding to it.
      request.ranks.clear();
      std::size_t start = 0;
      for (;;) {
        // Cuts the value at its commas. For "3,1" the first pass takes "3" and moves start to 2,
        // and the second takes "1", finds no comma and ends the loop. A trailing comma leaves an
        // empty item, which ParseWhole refuses.
        const std::size_t comma = value.find(',', start);
        const std::string item =
            value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!ParseWhole(item, &number) || number < 1 || number > INT32_MAX) {
          return "invalid rank '" + item + "': expected a whole number from 1";
        }
        // The ranks stay in the order typed, so a repeat is looked for among all earlier ones.
        for (int earlier : request.ranks) {
          if (earlier == number) return "rank " + item + " is given twice";
        }
        request.ranks.push_back(static_cast<int>(number));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      seen.rank = true;
      return "";
    }
    case OptionId::kAll:
      request.allRanks = true;
      return "";
    case OptionId::kOffset:
      // The hex form can yield up to 4294967295, so the size limit has to be tested here and not
      // left to the parsing.
      if (!ParseOffset(value, &number) || number >= kMaxSourceSize) {
        return "invalid offset '" + value +
               "': expected a decimal number, or 0x and hex digits, under 2 GiB";
      }
      request.offset = number;
      return "";
    case OptionId::kOutput:
      // Just the check happens here. The caller stores the name, because it still has the native
      // form that this UTF-8 text was made from.
      if (value.empty()) return "the output file name is empty";
      return "";
    case OptionId::kDirectory:
      if (value.empty()) return "the directory name is empty";
      return "";
    case OptionId::kBank:
      request.banks = true;
      return "";
    case OptionId::kFormat: {
      ExportFormat format;
      // The parsed format serves as a check and is then dropped; the request keeps the name as
      // typed.
      if (!ExportFormatByName(value, &format)) {
        return "unknown format '" + value + "' (expected one of: " + ExportFormatList() + ")";
      }
      request.format = value;
      return "";
    }
    case OptionId::kSvg:
      if (value.empty()) return "the SVG file name is empty";
      return "";
    case OptionId::kHtml:
      if (value.empty()) return "the page's file name is empty";
      return "";
    case OptionId::kNote:
      if (!FrequencyOfNote(value, &request.frequency)) {
        return "invalid note '" + value + "': expected a name such as A4, C#3 or Eb5";
      }
      // The 1378 Hz in the message is 44100 / 32 = 1378.125 rounded down, the pitch at which each
      // step of the wave lasts one output sample.
      if (request.frequency > kMaxAuditionFrequency) {
        return "note '" + value + "' is too high: a 32-step wave plays at most 1378 Hz at 44.1 kHz";
      }
      return "";
    case OptionId::kSeconds:
      // ParseSeconds accepts "0", so zero is refused here. Exactly 60 passes.
      if (!ParseSeconds(value, &request.seconds) || request.seconds <= 0 || request.seconds > 60) {
        return "invalid length '" + value +
               "': expected seconds per wave, more than 0 and at most 60";
      }
      return "";
  }
  return "";
}

// Checks what no single option can: combinations and what is missing.
std::string CheckCombination(const CliRequest& request, const Seen& seen) {
  // The checks down to the one on standard input hold for whichever command was given; after them
  // scan returns early, and then the commands that take a single file follow.
  if (seen.window && seen.layout) {
    return "--window reads one sample per byte: it cannot be used with --layout " +
           std::string(LayoutName(request.listing.layout));
  }
  if (seen.window && seen.listingTuning) {
    return Shown(*seen.listingTuning) +
           " does not apply to --window, which lists the window's best 99";
  }
  int stdinCount = 0;
  for (const auto& input : request.inputs) stdinCount += input == "-" ? 1 : 0;
  if (stdinCount > 1) return "standard input (-) can be read only once";

  if (request.command == CliCommand::kScan) {
    if (request.nullEnded && request.output != ScanOutput::kTable &&
        request.output != ScanOutput::kFilesWithSets) {
      return "--null applies to the names that -l and --table print";
    }
    if (request.inputs.empty())
      return "scan needs at least one file (or a folder with -r, or - for standard input)";
    return "";
  }
  const std::string command(CommandName(request.command));
  if (request.inputs.size() != 1) return command + " needs exactly one file";
  if (request.offset && (seen.rank || request.allRanks)) {
    return "--offset takes the block at that offset: it cannot be combined with --rank or --all";
  }
  if (request.offset && (seen.window || seen.listingTuning)) {
    return "--offset takes the block at that offset without searching: --window, --min-index and "
           "--limit do not "
           "apply";
  }
  // Everything but save returns inside this block, so the checks after it can take the command to
  // be save.
  if (request.command != CliCommand::kSave) {
    if (request.ranks.size() > 1) return command + " takes one rank";
    // Show is the one command here that may go without an output file.
    const bool needsOutput = request.command != CliCommand::kShow;
    if (needsOutput && request.outputFile.empty()) return command + " needs --output FILE";
    return "";
  }
  // Asks seen.rank, which a typed --rank sets, so the test does not depend on what the rank list
  // holds by itself.
  if (seen.rank && request.allRanks) return "--rank and --all cannot be combined";
  const bool toFile = !request.outputFile.empty();
  const bool toDirectory = !request.outputDirectory.empty();
  if (!toFile && !toDirectory) return "save needs --output FILE or --directory DIR";
  if (toFile && toDirectory) return "--output and --directory cannot be combined";
  if (toFile && (request.allRanks || request.ranks.size() > 1))
    return "several sets need --directory DIR, not --output";
  // One of file and directory is set by now and not both, so having no directory means that
  // --output was given.
  if (request.banks && !toDirectory) {
    return "--bank applies to --directory: with --output the name's extension chooses the format";
  }
  return "";
}

// The name the option had before the number was called the index everywhere.
constexpr std::string_view kFormerMinIndexName = "min-score";

const CliOption* FindLong(std::string_view name, unsigned commands) {
  if (name == kFormerMinIndexName) name = "min-index";
  for (const CliOption& option : CliOptionTable()) {
    if ((option.commands & commands) && option.longName == name) return &option;
  }
  return nullptr;
}

// A null result for one command's bits may turn into a hit with kForAny; the caller uses that
// second lookup to tell an option of another command from an unknown one.
const CliOption* FindShort(char name, unsigned commands) {
  for (const CliOption& option : CliOptionTable()) {
    // The '\0' test keeps entries without a short name from matching a '\0' passed as the name.
    if ((option.commands & commands) && option.shortName != '\0' && option.shortName == name)
      return &option;
  }
  return nullptr;
}

// Explains a long option that the command does not have. An option of another command is reported
// as such; failing that, the closest known name is suggested.
std::string UnknownOption(const std::string& typed, CliCommand command) {
  std::vector<std::string> names;
  for (const CliOption& option : CliOptionTable()) {
    if (option.commands & CommandBit(command)) names.push_back(Shown(option));
  }
  // A near miss of the former name is pointed to the present one.
  const std::string former = "--" + std::string(kFormerMinIndexName);
  if (FindLong(kFormerMinIndexName, CommandBit(command))) names.push_back(former);
  // These views point into the strings of names, so that vector must not change from here on.
  const std::vector<std::string_view> known(names.begin(), names.end());
  // Drops a "=VALUE" part before names are compared; without an equals sign find returns npos and
  // the whole text stays.
  const std::string name = typed.substr(0, typed.find('='));
  const std::string elsewhere =
      typed.size() > 2 && typed[1] == '-' && FindLong(name.substr(2), kForAny) ? name : "";
  // For "--rank=2" given to scan the name is "--rank", which the table has for save, so the
  // message says that it belongs to save, not scan.
  if (!elsewhere.empty()) {
    return "option " + elsewhere + " belongs to " +
           CommandNames(FindLong(name.substr(2), kForAny)->commands) + ", not " +
           std::string(CommandName(command));
  }
  std::string suggestion = ClosestName(name, known);
  if (suggestion == former) suggestion = "--min-index";
  return "unknown option '" + typed + "'" + DidYouMean(suggestion);
}

CliRequest ParseHelp(const std::vector<NativeArg>& args) {
  CliRequest request;
  request.command = CliCommand::kHelp;
  if (args.size() > 2) return UsageError("help takes one command name at most");
  if (args.size() == 2) {
    const std::string topic = Utf8(args[1]);
    // An unknown topic becomes kUsageError, which has no row and so no bit. Repair has no row
    // either and is let through by its name.
    if (CommandBit(CommandByName(topic)) == 0 && topic != kRepairName) {
      return UsageError("no help for '" + topic + "'" +
                        DidYouMean(ClosestName(topic, AllCommandNames()),
                                   " (the commands are " + CommandNames(kForAny) + ")"));
    }
    request.helpTopic = topic;
  }
  return request;
}

// "repair DIR": the one folder, or help.
CliRequest ParseRepair(const std::vector<NativeArg>& args) {
  CliRequest request;
  // Looks for a help option among all arguments before their number is checked, so "repair --help"
  // is not refused as a bad folder.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (Utf8(args[i]) == "--help" || Utf8(args[i]) == "-h") {
      request.command = CliCommand::kHelp;
      request.helpTopic = std::string(kRepairName);
      return request;
    }
  }
  // The tests run from left to right: the count makes args[1] exist, and the test for empty makes
  // its first character exist. A folder whose name starts with a dash has to be typed with a path
  // before it, such as "./-old".
  if (args.size() != 2 || Utf8(args[1]).empty() || Utf8(args[1])[0] == '-') {
    return UsageError("repair needs exactly one folder and takes no options");
  }
  request.command = CliCommand::kRepair;
  request.inputs.emplace_back(args[1]);
  return request;
}

// The command's options and file names, after the command `request` names.
CliRequest ParseCommandArguments(const std::vector<NativeArg>& args, CliRequest request);

}  // namespace

// Sorts out the first argument and hands the rest on. A leading help or version option answers at
// once, help and repair have parsers of their own, and a name found in kCommands goes to
// ParseCommandArguments with the command already set in the request. Nothing is thrown for bad
// input: the result is then a request whose command is kUsageError, with the message in error and,
// once the command is known, its name in helpTopic.
CliRequest ParseCommandLine(const std::vector<NativeArg>& args) {
  if (args.empty())
    return UsageError(std::string("no command given (expected ") + kCommandList + ")");
  const std::string first = Utf8(args[0]);
  CliRequest request;
  if (first == "--help" || first == "-h") {
    request.command = CliCommand::kHelp;
    return request;
  }
  if (first == "--version") {
    request.command = CliCommand::kVersion;
    return request;
  }
  if (first == kHelpName) return ParseHelp(args);
  if (first == kRepairName) {
    CliRequest repair = ParseRepair(args);
    // Lets the error point to the help of repair.
    if (repair.command == CliCommand::kUsageError) repair.helpTopic = first;
    return repair;
  }
  request.command = CommandByName(first);
  if (request.command == CliCommand::kUsageError) {
    // Catches an option typed before the command, such as "-r roms", where suggesting a similar
    // command name would mislead.
    if (!first.empty() && first[0] == '-') {
      return UsageError("the command comes first: wavelode-cli COMMAND [OPTIONS] FILE...");
    }
    std::vector<std::string_view> names = AllCommandNames();
    names.push_back(kHelpName);
    return UsageError(
        "unknown command '" + first + "'" +
        DidYouMean(ClosestName(first, names), std::string(" (expected ") + kCommandList + ")"));
  }
  CliRequest parsed = ParseCommandArguments(args, request);
  // Its error points to the help of the command, which lists its options.
  if (parsed.command == CliCommand::kUsageError) parsed.helpTopic = first;
  return parsed;
}

namespace {

// Goes over the arguments twice, first for help and version, then for everything else. The
// combinations are checked after the second pass, so options and file names may come in any order.
CliRequest ParseCommandArguments(const std::vector<NativeArg>& args, CliRequest request) {
  const unsigned forCommand = CommandBit(request.command);

  // Help and version win over anything else on the line, wherever they are.
  bool ended = false;
  for (std::size_t i = 1; i < args.size() && !ended; ++i) {
    const std::string arg = Utf8(args[i]);
    // Stops the search at "--", so a file called "--help" can be named after it. Before that point
    // "-h" means help even where an option is waiting for its value.
    ended = arg == "--";
    if (arg == "--help" || arg == "-h") {
      CliRequest help;
      help.command = CliCommand::kHelp;
      help.helpTopic = std::string(CommandName(request.command));
      return help;
    }
    if (arg == "--version") {
      CliRequest version;
      version.command = CliCommand::kVersion;
      return version;
    }
  }

  Seen seen;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const NativeArg& native = args[i];
    const std::string arg = Utf8(native);
    // A lone "-" is shorter than two characters and so counts as an input, standard input. An
    // empty argument lands here too and is refused.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      if (arg.empty()) return UsageError("an empty file name was given");
      request.inputs.emplace_back(native);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }

    // Long options take "--name VALUE" and "--name=VALUE"; short flags can be
    // bundled ("-lr"), and a short option's value may follow it directly.
    // Option names are ASCII, so an index into `arg` before a value is the
    // same index into `native`, whose values keep the platform's form.
    std::vector<std::pair<const CliOption*, NativeArg>> given;
    if (arg[1] == '-') {
      // For "--limit=5" equals is 7, and substr(2, 5) gives "limit". Both leading dashes are known
      // to be there, so equals is at least 2 and the subtraction cannot wrap.
      const std::size_t equals = arg.find('=');
      const CliOption* option = FindLong(
          arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2), forCommand);
      if (!option) return UsageError(UnknownOption(arg, request.command));
      NativeArg value;
      if (option->valueName.empty()) {
        if (equals != std::string::npos)
          return UsageError("option " + Shown(*option) + " takes no value");
      } else if (equals != std::string::npos) {
        // "--output=" gives an empty value and does not reach for the next argument; Apply then
        // refuses the empty name.
        value = native.substr(equals + 1);
      } else {
        if (i + 1 >= args.size()) return UsageError("option " + arg + " needs a value");
        // Takes the next argument whatever it looks like, even with a leading dash, and steps past
        // it so that the outer loop does not read it again.
        value = args[++i];
      }
      given.emplace_back(option, value);
    } else {
      // Each letter is looked up in turn: "-lr" gives two flags, while "-oout.dat" gives one
      // option with the value "out.dat".
      for (std::size_t k = 1; k < arg.size(); ++k) {
        const CliOption* option = FindShort(arg[k], forCommand);
        if (!option) {
          const std::string shortName = std::string("-") + arg[k];
          // Scan has no "-o", for instance, so typing it there is answered with the command that
          // does have it.
          if (const CliOption* elsewhere = FindShort(arg[k], kForAny)) {
            return UsageError("option " + shortName + " belongs to " +
                              CommandNames(elsewhere->commands) + ", not " +
                              std::string(CommandName(request.command)));
          }
          return UsageError("unknown option '" + shortName + "'");
        }
        if (option->valueName.empty()) {
          given.emplace_back(option, NativeArg());
          continue;
        }
        // When the letter is the last one, k + 1 equals the length and substr returns an empty
        // string, which sends the code to the next argument.
        NativeArg value = native.substr(k + 1);
        if (value.empty()) {
          if (i + 1 >= args.size())
            return UsageError("option -" + std::string(1, arg[k]) + " needs a value");
          value = args[++i];
        }
        given.emplace_back(option, value);
        // The rest of the argument was the value, so its characters must not be read as further
        // options.
        break;
      }
    }

    for (const auto& [option, value] : given) {
      const std::string error = Apply(*option, Utf8(value), request, seen);
      if (!error.empty()) return UsageError(error);
      // Stored from the native value once Apply has refused an empty one. CheckCombination relies
      // on that: a path that is not empty means the option was given.
      if (option->id == OptionId::kOutput) request.outputFile = value;
      if (option->id == OptionId::kDirectory) request.outputDirectory = value;
      if (option->id == OptionId::kSvg) request.svg = value;
      if (option->id == OptionId::kHtml) request.html = value;
    }
  }

  const std::string error = CheckCombination(request, seen);
  if (!error.empty()) return UsageError(error);
  // Has to wait until all options are read, because --layout may come after the threshold. A
  // threshold that was typed stays as it is.
  if (request.listing.layout != WaveLayout::kByte && !seen.minScore)
    request.listing.minScore = kPackedMinScore;
  return request;
}

}  // namespace
}  // namespace wavelode
