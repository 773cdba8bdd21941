// Option parsing driven by the command table and the option table: the
// command comes first, and decides which options exist (and what a short
// name means).
#include "cli/commandline/CommandLine.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/Utf8Text.h"
#include "cli/commandline/CliOptions.h"
#include "cli/commandline/CommandTable.h"
#include "cli/commandline/NoteName.h"
#include "cli/commandline/Suggest.h"
#include "export/AuditionWriter.h"
#include "export/ExportFormat.h"
#include "search/ByteSource.h"
#include "search/WaveBlock.h"

namespace wavelode {
namespace {

// Numbers longer than this are refused rather than allowed to overflow.
constexpr std::size_t kMaxDigits = 10;

std::string Utf8(const NativeArg& arg) {
  return PathForDisplay(std::filesystem::path(arg));
}

bool AllDigits(std::string_view text, int base) {
  for (char c : text) {
    const bool digit = (c >= '0' && c <= '9') ||
                       (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    if (!digit) return false;
  }
  return true;
}

// The digits alone: from_chars would also take a sign.
bool ParseDigits(std::string_view text, int base, std::int64_t* value) {
  if (text.empty() || !AllDigits(text, base)) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value, base);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseWhole(std::string_view text, std::int64_t* value) {
  return text.size() <= kMaxDigits && ParseDigits(text, 10, value);
}

// Decimal, or "0x" and hex digits: the forms the reports print offsets in.
bool ParseOffset(std::string_view text, std::int64_t* value) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    return text.size() <= 2 + 8 && ParseDigits(text.substr(2), 16, value);
  return ParseWhole(text, value);
}

// Seconds are a plain decimal number such as 1, 0.5, 2.25 or .5: no sign,
// no exponent, and none of the words from_chars also reads ("inf", "nan").
bool ParseSeconds(std::string_view text, double* seconds) {
  if (text.empty() || text.size() > 12) return false;
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (!AllDigits(whole, 10) || !AllDigits(fraction, 10) || whole.size() + fraction.size() == 0)
    return false;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), *seconds, std::chars_format::fixed);
  return error == std::errc() && end == text.data() + text.size();
}

// "help" is a command word, but no row: it runs nothing.
constexpr std::string_view kHelpName = "help";

// "save, export and listen", or with `last` "scan, ..., repair or help".
std::string NameList(const std::vector<std::string_view>& names, std::string_view last = "and") {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " " + std::string(last) + " " : ", ";
    text += names[i];
  }
  return text;
}

// The commands that work on sets, which take options: what the messages
// name as "the commands" and suggest for a slip.
std::vector<std::string_view> SetCommandNames() {
  std::vector<std::string_view> names;
  for (const Subcommand& command : Subcommands()) {
    if (!command.options.Empty()) names.push_back(command.name);
  }
  return names;
}

// Every command word, "scan, save, export, show, listen, repair or help".
std::string EveryCommandWord() {
  std::vector<std::string_view> names;
  for (const Subcommand& command : Subcommands()) names.push_back(command.name);
  names.push_back(kHelpName);
  return NameList(names, "or");
}

// The commands that take `id`, as a list for a message.
std::string CommandsTaking(OptionId id) {
  std::vector<std::string_view> names;
  for (const Subcommand& command : Subcommands()) {
    if (command.options.Has(id)) names.push_back(command.name);
  }
  return NameList(names);
}

OptionSet AnyCommandsOptions() {
  OptionSet any;
  for (const Subcommand& command : Subcommands()) any = any | command.options;
  return any;
}

std::string Shown(const CliOption& option) {
  return "--" + std::string(option.longName);
}

// " (did you mean 'x'?)" when a known name is close, else `otherwise`.
std::string DidYouMean(const std::string& suggestion, const std::string& otherwise = "") {
  return suggestion.empty() ? otherwise : " (did you mean '" + suggestion + "'?)";
}

CliRequest UsageError(std::string message) {
  CliRequest request;
  request.action = CliAction::kUsageError;
  request.error = std::move(message);
  return request;
}

CliRequest Help(std::string topic) {
  CliRequest request;
  request.action = CliAction::kHelp;
  request.helpTopic = std::move(topic);
  return request;
}

CliRequest Version() {
  CliRequest request;
  request.action = CliAction::kVersion;
  return request;
}

// --json, --table and -l: one form of scan's output.
std::string ApplyOutputForm(const CliOption& option, CliRequest& request, OptionsSeen& seen) {
  if (seen.output && seen.output->id != option.id)
    return "choose one of --json, --table and --files-with-sets";
  seen.output = &option;
  request.output = option.id == OptionId::kJson    ? ScanOutput::kJson
                   : option.id == OptionId::kTable ? ScanOutput::kTable
                                                   : ScanOutput::kFilesWithSets;
  return "";
}

// The options that say which sets are listed, and how they are read.
std::string ApplyListing(const CliOption& option, const std::string& value, CliRequest& request,
                         OptionsSeen& seen) {
  std::int64_t number = 0;
  switch (option.id) {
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
      seen.layout = request.listing.layout != WaveLayout::kByte;
      return "";
    case OptionId::kMinIndex:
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
    default:
      return "";
  }
}

// --rank N[,N...]: each rank once.
std::string ApplyRanks(const std::string& value, CliRequest& request, OptionsSeen& seen) {
  request.ranks.clear();
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = value.find(',', start);
    const std::string item =
        value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    std::int64_t number = 0;
    if (!ParseWhole(item, &number) || number < 1 || number > INT32_MAX) {
      return "invalid rank '" + item + "': expected a whole number from 1";
    }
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

// The options that name a file or folder to write: kept in the platform's
// own form, so that any name can be opened.
std::string ApplyPath(const CliOption& option, const NativeArg& native, CliRequest& request) {
  struct PathOption {
    OptionId id;
    std::filesystem::path CliRequest::*field;
    const char* emptyError;
  };
  static constexpr PathOption kPaths[] = {
      {OptionId::kOutput, &CliRequest::outputFile, "the output file name is empty"},
      {OptionId::kDirectory, &CliRequest::outputDirectory, "the directory name is empty"},
      {OptionId::kSvg, &CliRequest::svg, "the SVG file name is empty"},
      {OptionId::kHtml, &CliRequest::html, "the page's file name is empty"},
  };
  for (const PathOption& path : kPaths) {
    if (path.id != option.id) continue;
    if (native.empty()) return path.emptyError;
    request.*path.field = native;
  }
  return "";
}

// The top of the pitch that listen can play, as the refusal says it.
std::string MaxFrequencyText() {
  return std::to_string(static_cast<int>(kMaxAuditionFrequency)) + " Hz";
}

// listen's --note and --seconds.
std::string ApplyAudition(const CliOption& option, const std::string& value, CliRequest& request) {
  if (option.id == OptionId::kNote) {
    if (!FrequencyOfNote(value, &request.frequency)) {
      return "invalid note '" + value + "': expected a name such as A4, C#3 or Eb5";
    }
    if (request.frequency > kMaxAuditionFrequency) {
      return "note '" + value + "' is too high: a 32-step wave plays at most " +
             MaxFrequencyText() + " at 44.1 kHz";
    }
    return "";
  }
  if (!ParseSeconds(value, &request.seconds) || request.seconds <= 0 || request.seconds > 60) {
    return "invalid length '" + value + "': expected seconds per wave, more than 0 and at most 60";
  }
  return "";
}

// Applies one option with its value; returns an error text, empty on success.
std::string Apply(const CliOption& option, const NativeArg& native, CliRequest& request,
                  OptionsSeen& seen) {
  const std::string value = Utf8(native);
  std::int64_t number = 0;
  switch (option.id) {
    case OptionId::kHelp:
    case OptionId::kVersion:
      return "";  // handled before
    case OptionId::kJson:
    case OptionId::kTable:
    case OptionId::kFilesWithSets:
      return ApplyOutputForm(option, request, seen);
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
    case OptionId::kLayout:
    case OptionId::kMinIndex:
    case OptionId::kLimit:
      return ApplyListing(option, value, request, seen);
    case OptionId::kRank:
      return ApplyRanks(value, request, seen);
    case OptionId::kAll:
      request.allRanks = true;
      return "";
    case OptionId::kOffset:
      if (!ParseOffset(value, &number) || number >= kMaxSourceSize) {
        return "invalid offset '" + value +
               "': expected a decimal number, or 0x and hex digits, under 2 GiB";
      }
      request.offset = number;
      return "";
    case OptionId::kOutput:
    case OptionId::kDirectory:
    case OptionId::kSvg:
    case OptionId::kHtml:
      return ApplyPath(option, native, request);
    case OptionId::kBank:
      request.banks = true;
      return "";
    case OptionId::kFormat: {
      ExportFormat format;
      if (!ExportFormatByName(value, &format)) {
        return "unknown format '" + value + "' (expected one of: " + ExportFormatList() + ")";
      }
      request.format = value;
      return "";
    }
    case OptionId::kNote:
    case OptionId::kSeconds:
      return ApplyAudition(option, value, request);
  }
  return "";
}

// What every command that takes options checks of the whole line, before
// its own checks.
std::string CheckLine(const CliRequest& request, const OptionsSeen& seen) {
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
  return "";
}

// The name the option had before the number was called the index everywhere.
constexpr std::string_view kFormerMinIndexName = "min-score";

const CliOption* FindLong(std::string_view name, OptionSet options) {
  if (name == kFormerMinIndexName) name = "min-index";
  for (const CliOption& option : CliOptionTable()) {
    if (options.Has(option.id) && option.longName == name) return &option;
  }
  return nullptr;
}

const CliOption* FindShort(char name, OptionSet options) {
  for (const CliOption& option : CliOptionTable()) {
    if (options.Has(option.id) && option.shortName != '\0' && option.shortName == name)
      return &option;
  }
  return nullptr;
}

std::string UnknownOption(const std::string& typed, const Subcommand& command) {
  std::vector<std::string> names;
  for (const CliOption& option : CliOptionTable()) {
    if (command.options.Has(option.id)) names.push_back(Shown(option));
  }
  // A near miss of the former name is pointed to the present one.
  const std::string former = "--" + std::string(kFormerMinIndexName);
  if (FindLong(kFormerMinIndexName, command.options)) names.push_back(former);
  const std::vector<std::string_view> known(names.begin(), names.end());
  const std::string name = typed.substr(0, typed.find('='));
  if (typed.size() > 2 && typed[1] == '-') {
    if (const CliOption* elsewhere = FindLong(name.substr(2), AnyCommandsOptions())) {
      return "option " + name + " belongs to " + CommandsTaking(elsewhere->id) + ", not " +
             std::string(command.name);
    }
  }
  std::string suggestion = ClosestName(name, known);
  if (suggestion == former) suggestion = "--min-index";
  return "unknown option '" + typed + "'" + DidYouMean(suggestion);
}

std::string UnknownShortOption(char name, const Subcommand& command) {
  const std::string shortName = std::string("-") + name;
  if (const CliOption* elsewhere = FindShort(name, AnyCommandsOptions())) {
    return "option " + shortName + " belongs to " + CommandsTaking(elsewhere->id) + ", not " +
           std::string(command.name);
  }
  return "unknown option '" + shortName + "'";
}

std::string UnknownCommand(const std::string& first) {
  if (!first.empty() && first[0] == '-')
    return "the command comes first: wavelode-cli COMMAND [OPTIONS] FILE...";
  std::vector<std::string_view> names = SetCommandNames();
  names.push_back(kHelpName);
  return "unknown command '" + first + "'" +
         DidYouMean(ClosestName(first, names), " (expected " + EveryCommandWord() + ")");
}

CliRequest ParseHelp(const std::vector<NativeArg>& args) {
  if (args.size() > 2) return UsageError("help takes one command name at most");
  if (args.size() < 2) return Help("");
  const std::string topic = Utf8(args[1]);
  if (!FindSubcommand(topic)) {
    return UsageError("no help for '" + topic + "'" +
                      DidYouMean(ClosestName(topic, SetCommandNames()),
                                 " (the commands are " + NameList(SetCommandNames()) + ")"));
  }
  return Help(topic);
}

// A command without options: its one operand, or help.
CliRequest ParseOperandOnly(const Subcommand& command, const std::vector<NativeArg>& args) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (Utf8(args[i]) == "--help" || Utf8(args[i]) == "-h") return Help(std::string(command.name));
  }
  if (args.size() != 2 || Utf8(args[1]).empty() || Utf8(args[1])[0] == '-') {
    return UsageError(std::string(command.name) + " needs exactly one " +
                      std::string(command.operand) + " and takes no options");
  }
  CliRequest request;
  request.action = CliAction::kRun;
  request.command = command.name;
  request.inputs.emplace_back(args[1]);
  return request;
}

// Help and version win over anything else on the line, wherever they are
// before "--".
std::optional<CliRequest> HelpOrVersionAnywhere(const Subcommand& command,
                                                const std::vector<NativeArg>& args) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string arg = Utf8(args[i]);
    if (arg == "--help" || arg == "-h") return Help(std::string(command.name));
    if (arg == "--version") return Version();
    if (arg == "--") break;
  }
  return std::nullopt;
}

using GivenOptions = std::vector<std::pair<const CliOption*, NativeArg>>;

// Long options take "--name VALUE" and "--name=VALUE". Option names are
// ASCII, so an index into `arg` before a value is the same index into the
// native argument, whose value keeps the platform's form. Advances `i` past
// a value in the next argument; returns an error text, empty on success.
std::string ReadLongOption(const Subcommand& command, const std::vector<NativeArg>& args,
                           std::size_t& i, GivenOptions& given) {
  const NativeArg& native = args[i];
  const std::string arg = Utf8(native);
  const std::size_t equals = arg.find('=');
  const CliOption* option = FindLong(
      arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2), command.options);
  if (!option) return UnknownOption(arg, command);
  NativeArg value;
  if (option->valueName.empty()) {
    if (equals != std::string::npos) return "option " + Shown(*option) + " takes no value";
  } else if (equals != std::string::npos) {
    value = native.substr(equals + 1);
  } else {
    if (i + 1 >= args.size()) return "option " + arg + " needs a value";
    value = args[++i];
  }
  given.emplace_back(option, value);
  return "";
}

// Short flags can be bundled ("-lr"), and a short option's value may follow
// it directly ("-r2") or be the next argument.
std::string ReadShortOptions(const Subcommand& command, const std::vector<NativeArg>& args,
                             std::size_t& i, GivenOptions& given) {
  const NativeArg& native = args[i];
  const std::string arg = Utf8(native);
  for (std::size_t k = 1; k < arg.size(); ++k) {
    const CliOption* option = FindShort(arg[k], command.options);
    if (!option) return UnknownShortOption(arg[k], command);
    if (option->valueName.empty()) {
      given.emplace_back(option, NativeArg());
      continue;
    }
    NativeArg value = native.substr(k + 1);
    if (value.empty()) {
      if (i + 1 >= args.size()) return "option -" + std::string(1, arg[k]) + " needs a value";
      value = args[++i];
    }
    given.emplace_back(option, value);
    break;
  }
  return "";
}

// The options and file names of a command that takes options.
CliRequest ParseOptions(const Subcommand& command, const std::vector<NativeArg>& args) {
  if (std::optional<CliRequest> early = HelpOrVersionAnywhere(command, args)) return *early;

  CliRequest request;
  request.action = CliAction::kRun;
  request.command = command.name;
  OptionsSeen seen;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string arg = Utf8(args[i]);
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      if (arg.empty()) return UsageError("an empty file name was given");
      request.inputs.emplace_back(args[i]);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    GivenOptions given;
    const std::string error = arg[1] == '-' ? ReadLongOption(command, args, i, given)
                                            : ReadShortOptions(command, args, i, given);
    if (!error.empty()) return UsageError(error);
    for (const auto& [option, value] : given) {
      if (std::string refused = Apply(*option, value, request, seen); !refused.empty())
        return UsageError(refused);
    }
  }

  std::string error = CheckLine(request, seen);
  if (error.empty() && command.check) error = command.check(request, seen);
  if (!error.empty()) return UsageError(error);
  if (request.listing.layout != WaveLayout::kByte && !seen.minScore)
    request.listing.minScore = kPackedMinScore;
  return request;
}

}  // namespace

CliRequest ParseCommandLine(const std::vector<NativeArg>& args) {
  if (args.empty()) return UsageError("no command given (expected " + EveryCommandWord() + ")");
  const std::string first = Utf8(args[0]);
  if (first == "--help" || first == "-h") return Help("");
  if (first == "--version") return Version();
  if (first == kHelpName) return ParseHelp(args);
  const Subcommand* command = FindSubcommand(first);
  if (!command) return UsageError(UnknownCommand(first));
  CliRequest parsed =
      command->options.Empty() ? ParseOperandOnly(*command, args) : ParseOptions(*command, args);
  // Its error points to the help of the command, which lists its options.
  if (parsed.action == CliAction::kUsageError) parsed.helpTopic = first;
  return parsed;
}

}  // namespace wavelode
