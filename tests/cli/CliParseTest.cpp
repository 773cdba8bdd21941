// The command line parsed in-process: each wrong line gives its exact
// message, and each right one the request it stands for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/commandline/CommandLine.h"
#include "cli/commandline/HelpText.h"
#include "tests/cli/CliFixtures.h"

namespace wavelode::test {
namespace {

// Parses command lines in-process and checks the requests, the error messages and the help text.
// Wrong lines are ErrorCase rows that run through one loop; right lines are checked field by field
// in the second test. The last two tests pin the help: the overview and the repair page word for
// word, the other pages by passages that must or must not be there. Options, messages and help
// describe the same rules, so changing a default or a command's options usually means changing
// several of these tests.
struct ErrorCase {
  std::vector<std::string> args;
  const char* error;
};

// Close misspellings get one suggestion, others the list of choices: packedhi suggests packed-hi,
// while packed gets all three layouts. Both --min-scor and --min-idex lead to --min-index,
// although --min-score is still accepted as an option.
TEST(CliParse, WrongLinesGiveTheirExactMessage) {
  // Values are taken as given before they are judged: -1 after --limit is its value, not an
  // option, and the empty piece in 1,,2 is quoted as ''. Limits are tested at their edge: 199 is
  // one under the lowest threshold, rank 0 one under the first rank, and 0x80000000 is 2^31, the
  // first offset not under 2 GiB. A rule between options is reported with the options' names, so a
  // row must break just one rule to have one possible message.
  const ErrorCase cases[] = {
      {{}, "no command given (expected scan, save, export, show, listen, repair or help)"},
      {{"scna", "x"}, "unknown command 'scna' (did you mean 'scan'?)"},
      {{"frobnicate"},
       "unknown command 'frobnicate' (expected scan, save, export, show, listen, repair or help)"},
      {{"--json", "scan", "x"}, "the command comes first: wavelode-cli COMMAND [OPTIONS] FILE..."},
      {{"help", "sav"}, "no help for 'sav' (did you mean 'save'?)"},
      {{"help", "everything"},
       "no help for 'everything' (the commands are scan, save, export, show and listen)"},
      {{"scan"}, "scan needs at least one file (or a folder with -r, or - for standard input)"},
      {{"scan", "--recursve", "x"}, "unknown option '--recursve' (did you mean '--recursive'?)"},
      {{"scan", "--min-scor=300", "x"},
       "unknown option '--min-scor=300' (did you mean '--min-index'?)"},
      {{"scan", "--min-idex=300", "x"},
       "unknown option '--min-idex=300' (did you mean '--min-index'?)"},
      {{"scan", "--bogus", "x"}, "unknown option '--bogus'"},
      {{"scan", "-0", "x"}, "--null applies to the names that -l and --table print"},
      {{"scan", "--json", "--null", "x"}, "--null applies to the names that -l and --table print"},
      {{"save", "-v", "x"}, "option -v belongs to scan, not save"},
      {{"scan", "-q", "x"}, "unknown option '-q'"},
      {{"scan", "--rank", "1", "x"},
       "option --rank belongs to save, export, show and listen, not scan"},
      {{"scan", "-o", "y", "x"}, "option -o belongs to save, export and listen, not scan"},
      {{"save", "-l", "x"}, "option -l belongs to scan, not save"},
      {{"scan", "--json=yes", "x"}, "option --json takes no value"},
      {{"scan", "x", "--limit"}, "option --limit needs a value"},
      {{"scan", "--json", "--table", "x"}, "choose one of --json, --table and --files-with-sets"},
      {{"scan", "--layout", "packed", "x"},
       "invalid layout 'packed' (expected byte, packed-hi or packed-lo)"},
      {{"scan", "--layout=packedhi", "x"}, "invalid layout 'packedhi' (did you mean 'packed-hi'?)"},
      {{"scan", "--min-score", "199", "x"},
       "invalid index threshold '199': expected a whole number from 200 (no block under it is "
       "accepted)"},
      {{"scan", "--limit", "-1", "x"},
       "invalid limit '-1': expected a whole number (0 lists every set)"},
      {{"scan", "--limit=ten", "x"},
       "invalid limit 'ten': expected a whole number (0 lists every set)"},
      {{"scan", "--window", "--layout", "packed-lo", "x"},
       "--window reads one sample per byte: it cannot be used with --layout packed-lo"},
      {{"scan", "--window", "--limit", "5", "x"},
       "--limit does not apply to --window, which lists the window's best 99"},
      {{"scan", "-", "-"}, "standard input (-) can be read only once"},
      {{"scan", ""}, "an empty file name was given"},
      {{"save", "x"}, "save needs --output FILE or --directory DIR"},
      {{"save", "x", "y", "-o", "z"}, "save needs exactly one file"},
      {{"save", "x", "-o", "a", "-d", "b"}, "--output and --directory cannot be combined"},
      {{"save", "x", "-r", "1,3", "-o", "a"}, "several sets need --directory DIR, not --output"},
      {{"save", "x", "--all", "-o", "a"}, "several sets need --directory DIR, not --output"},
      {{"save", "x", "--rank", "0", "-o", "a"}, "invalid rank '0': expected a whole number from 1"},
      {{"save", "x", "--rank", "1,,2", "-d", "a"},
       "invalid rank '': expected a whole number from 1"},
      {{"save", "x", "--rank", "2,5,2", "-d", "a"}, "rank 2 is given twice"},
      {{"save", "x", "--rank", "1", "--all", "-d", "a"}, "--rank and --all cannot be combined"},
      {{"save", "x", "--offset", "0x", "-o", "a"},
       "invalid offset '0x': expected a decimal number, or 0x and hex digits, under 2 GiB"},
      {{"save", "x", "--offset", "0x80000000", "-o", "a"},
       "invalid offset '0x80000000': expected a decimal number, or 0x and hex digits, under 2 GiB"},
      {{"save", "x", "--offset", "10", "--rank", "2", "-o", "a"},
       "--offset takes the block at that offset: it cannot be combined with --rank or --all"},
      {{"save", "x", "--offset", "10", "--window", "-o", "a"},
       "--offset takes the block at that offset without searching: --window, --min-index and "
       "--limit do not apply"},
      {{"save", "x", "--bank", "-o", "a.dat"},
       "--bank applies to --directory: with --output the name's extension chooses the format"},
      {{"save", "x", "-o", ""}, "the output file name is empty"},
  };
  for (const ErrorCase& c : cases) {
    std::string line;
    // The quotes make an empty argument visible in the trace; the case with no arguments gives an
    // empty line.
    for (const auto& arg : c.args) line += "'" + arg + "' ";
    SCOPED_TRACE(line);
    const CliRequest request = ParseCommandLine(NativeArgs(c.args));
    EXPECT_EQ(request.action, CliAction::kUsageError);
    // The message is compared whole, so the wording and the order of the names listed in it count
    // as well.
    EXPECT_EQ(request.error, c.error);
  }
}

TEST(CliParse, RightLinesGiveTheirRequest) {
  // Lets the checks below pass a braced list directly.
  const auto parse = [](std::vector<std::string> args) {
    return ParseCommandLine(NativeArgs(args));
  };

  // -lr is two flags in one argument. A lone - is an input, standard input, and after -- even -b
  // is a file name instead of an option.
  const CliRequest scan = parse({"scan", "-lr", "a", "--min-index=300", "--limit", "0", "--layout",
                                 "packed-hi", "-", "--", "-b"});
  ASSERT_EQ(scan.command, "scan") << scan.error;
  EXPECT_EQ(scan.output, ScanOutput::kFilesWithSets);
  EXPECT_TRUE(scan.recursive);
  // No option sets the mode here, so this is the default; --window below changes it.
  EXPECT_EQ(scan.listing.mode, ListingMode::kDistinct);
  EXPECT_EQ(scan.listing.minScore, 300);
  // 0 is kept as it is and means that every set is listed.
  EXPECT_EQ(scan.listing.limit, 0);
  EXPECT_EQ(scan.listing.layout, WaveLayout::kPackedHighFirst);
  // Inputs stay in the order given, with the -- itself left out.
  EXPECT_EQ(scan.inputs, (std::vector<std::filesystem::path>{"a", "-", "-b"}));

  // Options may follow the file name. The limit of 99 checked below goes with --window, which
  // refuses a --limit of its own.
  const CliRequest defaults = parse({"scan", "a", "--table", "--window"});
  EXPECT_EQ(defaults.output, ScanOutput::kTable);
  EXPECT_EQ(defaults.listing.mode, ListingMode::kWindow);
  EXPECT_EQ(defaults.listing.minScore, 200);
  EXPECT_EQ(defaults.listing.limit, 99);
  // Packed, any data passes the tests: the lowest index listed is higher
  // unless --min-index says otherwise, in every command that lists.
  EXPECT_EQ(parse({"scan", "a", "--layout", "packed-lo"}).listing.minScore, 400);
  // The higher default must hold in save as well, and with the layout given after an equals sign.
  EXPECT_EQ(parse({"save", "a", "--layout=packed-hi", "-o", "x.dat"}).listing.minScore, 400);
  // 200 is also the byte layout's default, so the parser has to know that it was given, not just
  // see the value. --layout comes later on the line and must not raise it to 400.
  EXPECT_EQ(parse({"scan", "a", "--min-index", "200", "--layout", "packed-lo"}).listing.minScore,
            200);
  // Naming the byte layout has to give the same threshold as leaving the option out.
  EXPECT_EQ(parse({"scan", "a", "--layout", "byte"}).listing.minScore, 200);
  // Back to the plain scan line parsed above: flags that nobody gave stay off.
  EXPECT_FALSE(defaults.recursive);
  EXPECT_FALSE(defaults.raw);
  EXPECT_FALSE(defaults.verbose);
  EXPECT_FALSE(defaults.nullEnded);

  // Three flags in one argument. -0 is valid here because -l is there too; alone it is refused in
  // the table above.
  const CliRequest verbose = parse({"scan", "-l0v", "a", "--min-score", "400"});
  ASSERT_EQ(verbose.command, "scan") << verbose.error;
  EXPECT_TRUE(verbose.verbose);
  EXPECT_TRUE(verbose.nullEnded);
  EXPECT_EQ(verbose.listing.minScore, 400);  // the option's earlier name
  // --table is the other output that --null may go with, here in the long spelling.
  EXPECT_TRUE(parse({"scan", "--table", "--null", "--verbose", "a"}).nullEnded);
  EXPECT_TRUE(parse({"show", "a.zip", "--raw"}).raw);

  // In save, -r is still --rank, as before scan had folders.
  const CliRequest ranks = parse({"save", "a", "-r", "3,1", "-dout", "--bank"});
  ASSERT_EQ(ranks.command, "save") << ranks.error;
  // The ranks keep the order typed, 3 before 1. A parser that sorted them would fail here.
  EXPECT_EQ(ranks.ranks, (std::vector<int>{3, 1}));
  // The value is attached to the short option: -dout is -d with out.
  EXPECT_EQ(ranks.outputDirectory, "out");
  EXPECT_TRUE(ranks.banks);

  // 0x929 is 9 * 256 + 2 * 16 + 9 = 2345. A layout may go with --offset, since it says how the
  // block is read; --window, --min-index and --limit may not, since no search is made. The source
  // is standard input.
  const CliRequest offset =
      parse({"save", "-", "--offset", "0x929", "--layout", "packed-lo", "--output=x.fxb"});
  ASSERT_EQ(offset.command, "save") << offset.error;
  EXPECT_EQ(offset.offset, std::optional<std::int64_t>(2345));
  EXPECT_EQ(offset.outputFile, "x.fxb");

  EXPECT_EQ(parse({"save", "a", "--all", "-d", "o"}).allRanks, true);
  // -h wins over the unknown option before it, so a user who mistyped still gets the help.
  EXPECT_EQ(parse({"scan", "x", "--bogus", "-h"}).action, CliAction::kHelp);
  // After a command, --help leads to that command's page, the same topic that help with the
  // command's name gives.
  EXPECT_EQ(parse({"scan", "x", "--help"}).helpTopic, "scan");
  EXPECT_EQ(parse({"help", "save"}).helpTopic, "save");
  // An empty topic stands for the general overview.
  EXPECT_EQ(parse({"help"}).helpTopic, "");
  // A wrong line names its command, whose help lists the options.
  EXPECT_EQ(parse({"save", "a"}).helpTopic, "save");
  // An unknown option still leaves the command known, so its page can be offered.
  EXPECT_EQ(parse({"scan", "-q", "a"}).helpTopic, "scan");
  // There is no page for an unknown command, so the topic stays empty.
  EXPECT_EQ(parse({"frobnicate", "a"}).helpTopic, "");
  // Save without a file or an output is an error, but --version is answered first.
  EXPECT_EQ(parse({"save", "--version"}).action, CliAction::kVersion);
}

// The overview and the pages are put together from the command table: each
// command's synopsis lines and summary in table order, the option block only
// for a command that takes options.
TEST(CliParse, HelpIsComposedFromTheCommandTable) {
  // The whole text is compared, line breaks and column spacing included: a new command, a changed
  // summary or a rewrapped line must be repeated here. The synopsis of listen is one output line,
  // split in two only in this source.
  EXPECT_EQ(UsageText(),
            "Usage:\n"
            "  wavelode-cli scan [OPTIONS] FILE|FOLDER|-...\n"
            "  wavelode-cli save FILE|- --output OUT [--rank N | --offset X]\n"
            "  wavelode-cli save FILE|- --directory DIR [--rank N,N... | --all]\n"
            "  wavelode-cli export FILE|- --output OUT [--format F] [--rank N | --offset X]\n"
            "  wavelode-cli show FILE|- [--svg OUT] [--rank N | --offset X]\n"
            "  wavelode-cli listen FILE|- --output OUT.wav [--note A4] [--seconds 1] [--rank N | "
            "--offset X]\n"
            "  wavelode-cli repair DIR\n"
            "  wavelode-cli help [COMMAND]\n"
            "\n"
            "Finds sets of eight 32-sample, 4-bit waveforms in any file (a sound\n"
            "chip's memory dump, a ROM, a folder of them, a pipe) and ranks them by\n"
            "their wave-likeness index.\n"
            "\n"
            "Commands:\n"
            "  scan          list the wave sets of each file, best first, once each\n"
            "  save          write sets as preset banks (.fxb) or raw 256-byte dumps\n"
            "  export        write a set for trackers and wavetable synths\n"
            "  show          draw the eight waves of a set as text bar graphs\n"
            "  listen        write a WAV that plays each wave of a set in turn\n"
            "  repair        put back the files of saves that were killed part way\n"
            "  help COMMAND  the options, examples and how the list is made\n"
            "\n"
            "  -h, --help    show this help\n"
            "  --version     show the version\n"
            "\n"
            "Exit status: 0 when some file had a set (save, export, show, listen: when\n"
            "done), 1 when none had or the block at the offset is no set, 2 on any error\n"
            "(the scan still reads the other files).\n");
  // Repair takes no options, so its page goes from the description straight to the exit status.
  // The save page after it is checked by its beginning: rfind with position 0 can match only at
  // index 0, so the result 0 means that the page starts with this text.
  EXPECT_EQ(CommandHelp("repair"),
            "Usage: wavelode-cli repair DIR\n"
            "\n"
            "Finishes the saves and exports into DIR that were killed part way (by\n"
            "kill -9, a crash or a power cut): each set they were replacing gets its\n"
            "old files back, all of them, and the temporary files and old copies\n"
            "they made are removed. Every save or export into a folder does this\n"
            "first by itself; saves still running are left alone.\n"
            "\n"
            "Exit status: 0 when nothing is left to repair, 2 when something\n"
            "could not be repaired.\n");
  // A second synopsis line is aligned under the first.
  EXPECT_EQ(CommandHelp("save").rfind(
                "Usage: wavelode-cli save FILE|- --output OUT [--rank N | --offset X]\n"
                "       wavelode-cli save FILE|- --directory DIR [--rank N,N... | --all]\n"
                "\n"
                "Saves sets of FILE:",
                0),
            0u);
  // help is in the overview but has no page of its own; asking for one gives an empty string.
  EXPECT_EQ(CommandHelp("help"), "");
}

// Each command's page explains the threshold, the limit and the window mode,
// lists every option of its command and shows examples.
TEST(CliParse, CommandHelpExplainsTheListAndShowsExamples) {
  // Both pages are kept in variables because the checks after the loop compare what one has and
  // the other lacks.
  const std::string scan = CommandHelp("scan");
  const std::string save = CommandHelp("save");
  // The explanation of the list must be in both pages, so the loop runs the same checks on each
  // through a pointer, without copying the text.
  for (const std::string* page : {&scan, &save}) {
    EXPECT_NE(
        page->find(
            "A block whose index is 200 or more is accepted; the\n  index threshold --min-index"),
        std::string::npos);
    // Passages that run over a line end include the break and the indent of two spaces, so
    // rewrapping the help text breaks the match even when the words stay the same.
    EXPECT_NE(page->find("cut to the limit (--limit)"), std::string::npos);
    // By this rule an index of 200 counts as 1 and one of 300 as 101. A single block of 300
    // therefore beats two of 240 that overlap it, 101 to 41 + 41 = 82, although the plain sum 480
    // would favour the pair.
    EXPECT_NE(page->find("  The list holds the sets that do not overlap and explain the most wave\n"
                         "  data: of all the ways to pick accepted blocks that share no byte, the\n"
                         "  one whose indices less 199 add up to the most"),
              std::string::npos);
    EXPECT_NE(page->find("See --window for every\n  block."), std::string::npos);
    // The 400 here is the packed default that RightLinesGiveTheirRequest checks in the parser; the
    // two have to change together.
    EXPECT_NE(page->find("reached 400\n  (398 at most). Packed, only sets of index 400 or more "
                         "are listed\n  unless --min-index says otherwise"),
              std::string::npos);
    EXPECT_NE(page->find("--window lists what the Windows program lists instead"),
              std::string::npos);
    // The leading line break makes sure that the heading starts a line and is not part of a
    // sentence.
    EXPECT_NE(page->find("\nExamples:\n  wavelode-cli "), std::string::npos);
  }
  // The row begins and ends with a line break, which pins its column layout as well as its words.
  EXPECT_NE(
      scan.find("\n  -r, --recursive       search the files in folders, and in their folders\n"),
      std::string::npos);
  // States both defaults, 200 and 400, which the parser tests check as values.
  EXPECT_NE(
      scan.find("\n      --min-index S     list only sets whose index is S or more (S >= 200;\n"
                "                        default 200, and 400 in a packed layout)\n"),
      std::string::npos);
  // Scan has no --offset, and this search covers the whole page, so its prose and examples may not
  // mention the option either.
  EXPECT_EQ(scan.find("--offset"), std::string::npos);
  // The same letter as in scan, with another meaning: -r is --rank here and --recursive there.
  EXPECT_NE(
      save.find("\n  -r, --rank N[,N...]   the set by rank, 1 = best (default 1); save takes\n"),
      std::string::npos);
  EXPECT_NE(save.find("  wavelode-cli save dump.bin --rank 1,3,5 -d sets/\n"), std::string::npos);
  // The reverse of the --offset check: an option of scan must not get into the page of save.
  EXPECT_EQ(save.find("--recursive"), std::string::npos);
  // Every command that reads a source says how archives are read, how a
  // member is named and which limits refuse a bomb.
  for (const char* command : {"scan", "save", "export", "show", "listen"}) {
    // Names the command in a failure, since the five pages go through the same checks.
    SCOPED_TRACE(command);
    const std::string page = CommandHelp(command);
    // A member is refused when both parts hold: over 64 MiB and over 100 times its packed size. By
    // this text 100 MiB from 2 MiB packed, 50 times, is let through, while 100 MiB from 512 KiB,
    // 200 times, is refused.
    EXPECT_NE(
        page.find("  is a decompression bomb, refused as soon as it passes a limit:\n"
                  "    a member past 64 MiB that expands to more than 100 times its packed "
                  "size;\n"
                  "    an archive whose members pass 1 GiB and 100 times the archive's size\n"),
        std::string::npos);
    // The doubled backslashes are C++ escapes; the page shows one. A plain colon parts the archive
    // from the member, so a colon inside the member's name has to be marked.
    EXPECT_NE(page.find("member's name is written \\: (roms.zip:a\\:b.bin)"), std::string::npos);
    // The row must be the same in all five pages, because --raw applies wherever a source is read.
    EXPECT_NE(
        page.find("\n      --raw             search an archive's own bytes, not its members\n"),
        std::string::npos);
  }
}

}  // namespace
}  // namespace wavelode::test
