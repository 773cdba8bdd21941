// The command table: each command's name, options, help and the functions
// that check its line, run it and say what it saved.
#include "cli/commandline/CommandTable.h"

#include "cli/commands/ExportCommand.h"
#include "cli/commands/ListenCommand.h"
#include "cli/commands/RepairCommand.h"
#include "cli/commands/SaveCommand.h"
#include "cli/commands/ScanCommand.h"
#include "cli/commands/ShowCommand.h"

namespace wavelode {
namespace {

// Every command that searches a source lists its sets the same way.
constexpr OptionSet kListingOptions = {OptionId::kRaw,      OptionId::kWindow, OptionId::kLayout,
                                       OptionId::kMinIndex, OptionId::kLimit,  OptionId::kHelp,
                                       OptionId::kVersion};
// The commands that act on one source's sets, chosen by rank or offset.
constexpr OptionSet kOneSetOptions =
    kListingOptions | OptionSet{OptionId::kRank, OptionId::kOffset};

// Runs once the whole line is read, and returns an empty string when the line is whole. The
// OptionsSeen parameter is left unnamed because nothing here needs it, but it must stay: the
// table's check pointer has one signature for all commands.
std::string CheckScan(const CliRequest& request, const OptionsSeen&) {
  if (request.nullEnded && request.output != ScanOutput::kTable &&
      request.output != ScanOutput::kFilesWithSets) {
    // Reached when --null was given and the output is neither the table nor the name list. So
    // "scan -l0 -r roms/" passes, while --null with any other output form stops here.
    return "--null applies to the names that -l and --table print";
  }
  // Unlike the commands on one source, scan has no upper limit on its inputs, so only an empty
  // list is refused. A lone "-" is accepted, as the examples show.
  if (request.inputs.empty())
    return "scan needs at least one file (or a folder with -r, or - for standard input)";
  return "";
}

// What every command on one source's sets checks first.
std::string CheckOneSource(const CliRequest& request, const OptionsSeen& seen) {
  // Refuses both no file and several. This comes first, so the later messages can speak of the one
  // block or list of a single source. The command's name goes into a std::string so that + can
  // append the text, which lets the same check serve every command that uses it.
  if (request.inputs.size() != 1) return std::string(request.command) + " needs exactly one file";
  // An offset names one block directly, whereas ranks count places in a search's list, so the two
  // ways of choosing exclude each other. The test asks whether --rank was given at all, whatever
  // ranks it named.
  if (request.offset && (seen.rank || request.allRanks)) {
    return "--offset takes the block at that offset: it cannot be combined with --rank or --all";
  }
  // listingTuning is a pointer used as a flag: it is non-null once --min-index or --limit was
  // given. These options only shape a search, and an offset skips the search. --layout is not
  // refused here, so it may accompany --offset.
  if (request.offset && (seen.window || seen.listingTuning)) {
    return "--offset takes the block at that offset without searching: --window, --min-index and "
           "--limit do not apply";
  }
  return "";
}

// The order of the tests decides which message a line with several mistakes gets: the source is
// checked first, then the choice of sets, then the destination. The last two tests rely on the
// destination ones before them.
std::string CheckSave(const CliRequest& request, const OptionsSeen& seen) {
  if (std::string error = CheckOneSource(request, seen); !error.empty()) return error;
  if (seen.rank && request.allRanks) return "--rank and --all cannot be combined";
  const bool toFile = !request.outputFile.empty();
  const bool toDirectory = !request.outputDirectory.empty();
  // This test and the next leave exactly one of toFile and toDirectory true.
  if (!toFile && !toDirectory) return "save needs --output FILE or --directory DIR";
  if (toFile && toDirectory) return "--output and --directory cannot be combined";
  // One output file holds one set. "--rank 1,3,5 -o best.fxb" is refused because three ranks were
  // read, while "--rank 3 -o best.fxb" passes.
  if (toFile && (request.allRanks || request.ranks.size() > 1))
    return "several sets need --directory DIR, not --output";
  // Here !toDirectory means that --output was given, since a line without either destination has
  // already been turned away. That is why the message can talk about the extension of the name.
  if (request.banks && !toDirectory) {
    return "--bank applies to --directory: with --output the name's extension chooses the format";
  }
  return "";
}

// One set, shown or written to --output.
std::string CheckOneSet(const CliRequest& request, const OptionsSeen& seen, bool needsOutput) {
  // The shared source check goes first, so a missing file is reported before a missing --output.
  if (std::string error = CheckOneSource(request, seen); !error.empty()) return error;
  const std::string command(request.command);
  // Only more than one rank is refused; a line without --rank passes with whatever ranks the
  // request holds.
  if (request.ranks.size() > 1) return command + " takes one rank";
  if (needsOutput && request.outputFile.empty()) return command + " needs --output FILE";
  return "";
}

// Binds needsOutput to false, because the table stores plain function pointers with two
// parameters. show draws in the terminal, so it needs no --output, and --svg stays optional.
std::string CheckShow(const CliRequest& request, const OptionsSeen& seen) {
  return CheckOneSet(request, seen, false);
}

// Shared by export and listen, whose result is always a file; a line without --output is refused
// before either runs.
std::string CheckOneSetToFile(const CliRequest& request, const OptionsSeen& seen) {
  return CheckOneSet(request, seen, true);
}

// Adjacent literals join into one text, so each line carries its own indent and newline. The view
// points at a literal, which lives as long as the program, so the table can hold it without a
// copy.
constexpr std::string_view kScanExamples =
    "  wavelode-cli scan dump.bin\n"
    "  wavelode-cli scan roms.zip              # every file in the archive\n"
    "  wavelode-cli scan -r roms/ --table --min-index 400\n"
    "  wavelode-cli scan -l -r roms/          # only the names of files with sets\n"
    "  wavelode-cli scan -l0 -r roms/ | xargs -0 ls -l\n"
    "  unzip -p roms.zip game.bin | wavelode-cli scan -\n"
    "  wavelode-cli scan --layout packed-hi --limit 0 dump.bin\n"
    "  wavelode-cli scan --window dump.bin    # the Windows program's list\n"
    "  wavelode-cli scan -r roms/ --html catalog.html  # browse and hear them\n";

constexpr std::string_view kSaveExamples =
    "  wavelode-cli save roms.zip:sound/prom.bin -o best.fxb\n"
    "  wavelode-cli save dump.bin -o best.fxb\n"
    "  wavelode-cli save dump.bin --offset 0x929 -o organ.dat\n"
    "  wavelode-cli save dump.bin --rank 1,3,5 -d sets/\n"
    "  wavelode-cli save dump.bin --all --bank -d sets/\n";

}  // namespace

// The table is built on the first call and shared by all later ones; it is const, so references
// and pointers into it stay good. Rows are filled by position: a new field in Subcommand or
// HelpPage must keep its place in every row, and the two adjacent bools of HelpPage swap without a
// compile error. Both check and saved may be null, as in the repair row, so callers must test them
// before calling. That row also pairs an empty option set with an operand, the form for a command
// that takes one argument and nothing else.
const std::vector<Subcommand>& Subcommands() {
  static const std::vector<Subcommand> table = {
      {"scan",
       kListingOptions | OptionSet{OptionId::kJson, OptionId::kTable, OptionId::kFilesWithSets,
                                   OptionId::kRecursive, OptionId::kNull, OptionId::kVerbose,
                                   OptionId::kSvg, OptionId::kHtml},
       "",
       "scan [OPTIONS] FILE|FOLDER|-...",
       "list the wave sets of each file, best first, once each",
       {"Lists the wave sets of each file, best first: rank, offset, index and\n"
        "the eight waves. '-' reads standard input; a folder needs -r. Of several\n"
        "files (or a folder, or an archive) only those with sets are reported,\n"
        "as grep does, unless -v is given. A file that cannot be read is\n"
        "reported on stderr and the others are still scanned; with more than\n"
        "one file a summary follows on stderr.\n",
        true, true, kScanExamples, ""},
       CheckScan,
       RunScan,
       nullptr},
      {"save",
       kOneSetOptions |
           OptionSet{OptionId::kAll, OptionId::kOutput, OptionId::kDirectory, OptionId::kBank},
       "",
       "save FILE|- --output OUT [--rank N | --offset X]\n"
       "save FILE|- --directory DIR [--rank N,N... | --all]",
       "write sets as preset banks (.fxb) or raw 256-byte dumps",
       {"Saves sets of FILE: by rank in the list that scan prints with the same\n"
        "options (one search for all of them), or the block at an offset\n"
        "without searching. OUT gets a preset bank when it ends in .fxb (lower\n"
        "case) and the raw 256-byte dump otherwise. A save never leaves a\n"
        "partial file, and never replaces a file in --directory.\n",
        true, true, kSaveExamples, ""},
       CheckSave,
       RunSave,
       WhatSaveSaved},
      {"export",
       kOneSetOptions | OptionSet{OptionId::kOutput, OptionId::kFormat},
       "",
       "export FILE|- --output OUT [--format F] [--rank N | --offset X]",
       "write a set for trackers and wavetable synths",
       {"Writes one set of FILE in the format F, or else the one OUT's extension\n"
        "names:\n"
        "  fxb      the plug-in's preset bank\n"
        "  dat      the raw 256-byte dump\n"
        "  fuw      eight Furnace wavetables, OUT-1.fuw .. OUT-8.fuw\n"
        "  dmw      eight DefleMask wavetables, OUT-1.dmw .. OUT-8.dmw\n"
        "  wt       a Surge wavetable of eight 32-sample frames\n"
        "  wav      a WAV of eight 32-sample frames ('srge' chunk)\n"
        "  wav2048  a WAV of eight 2048-sample frames ('clm ' chunk)\n"
        "The set is picked by rank in the list that scan prints with the same\n"
        "options, or by offset. Of the eight files of fuw and dmw, all are\n"
        "written or none.\n",
        false, true, "", ""},
       CheckOneSetToFile,
       RunExport,
       WhatExportSaved},
      {"show",
       kOneSetOptions | OptionSet{OptionId::kSvg},
       "",
       "show FILE|- [--svg OUT] [--rank N | --offset X]",
       "draw the eight waves of a set as text bar graphs",
       {"Draws the eight waves of one set of FILE as text bar graphs, and with\n"
        "--svg also writes them as an SVG sheet.\n",
        false, true, "", ""},
       CheckShow,
       RunShow,
       nullptr},
      {"listen",
       kOneSetOptions | OptionSet{OptionId::kOutput, OptionId::kNote, OptionId::kSeconds},
       "",
       "listen FILE|- --output OUT.wav [--note A4] [--seconds 1] [--rank N | --offset X]",
       "write a WAV that plays each wave of a set in turn",
       {"Writes a WAV that plays each of the eight waves of one set of FILE in\n"
        "turn, at the note's pitch.\n",
        false, true, "", ""},
       CheckOneSetToFile,
       RunListen,
       WhatListenSaved},
      {"repair",
       {},
       "folder",
       "repair DIR",
       "put back the files of saves that were killed part way",
       {"Finishes the saves and exports into DIR that were killed part way (by\n"
        "kill -9, a crash or a power cut): each set they were replacing gets its\n"
        "old files back, all of them, and the temporary files and old copies\n"
        "they made are removed. Every save or export into a folder does this\n"
        "first by itself; saves still running are left alone.\n",
        false, false, "",
        "Exit status: 0 when nothing is left to repair, 2 when something\n"
        "could not be repaired.\n"},
       nullptr,
       RunRepair,
       nullptr},
  };
  return table;
}

// Compares whole names in table order, with case counting: "save" finds its row, "Save" and "sav"
// do not.
const Subcommand* FindSubcommand(std::string_view name) {
  for (const Subcommand& command : Subcommands()) {
    // The loop variable is a reference, so this is the address of the row in the static table, not
    // of a copy that ends with the loop. The caller does not own it.
    if (command.name == name) return &command;
  }
  return nullptr;
}

}  // namespace wavelode
