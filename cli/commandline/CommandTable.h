// The commands of wavelode-cli, one row each: the parser, the dispatch, the
// help and the suggestions for misspelt names all read these rows, so a new
// command is one row here and one file that runs it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/commandline/CliOptions.h"
#include "cli/commands/CliRequest.h"
#include "cli/terminal/Console.h"

namespace wavelode {

// What the options of a line said beyond the request's own fields, for the
// checks of the whole line.
struct OptionsSeen {
  const CliOption* output = nullptr;  // --json, --table or -l
  bool window = false;
  const CliOption* listingTuning = nullptr;  // --min-index or --limit
  bool minScore = false;
  bool layout = false;
  bool rank = false;
};

// A command's help page, around the options the table gives it.
struct HelpPage {
  std::string_view about;       // what the command does, after its usage lines
  bool explainsList = false;    // "How sets are chosen" follows the options
  bool readsArchives = false;   // "Archives" follows
  std::string_view examples;    // the lines under "Examples:", or empty
  std::string_view exitStatus;  // empty: the exit statuses every set command shares
};

struct Subcommand {
  std::string_view name;
  // The options it takes. A command without options takes exactly one
  // `operand` and nothing else.
  OptionSet options;
  std::string_view operand;
  std::string_view usage;    // its synopsis lines, each after "wavelode-cli "
  std::string_view summary;  // its line in the overview
  HelpPage help;
  // What no single option can check: combinations and what is missing; an
  // error text, empty when the line is whole. Null: nothing to check.
  std::string (*check)(const CliRequest& request, const OptionsSeen& seen);
  int (*run)(const CliRequest& request, Console& console);
  // What a run that succeeded saved, said after an error that follows it
  // ("; OUT was saved"), so the error is not read as a failed save. Null:
  // the command saves nothing.
  std::string (*saved)(const CliRequest& request);
};

// Every command, in the order the help and the messages list them.
const std::vector<Subcommand>& Subcommands();

// The command called `name`; null when there is none.
const Subcommand* FindSubcommand(std::string_view name);

}  // namespace wavelode
