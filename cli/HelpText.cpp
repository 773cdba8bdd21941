// Help pages. The option lines come from the option table, so the help names
// exactly the options the parser takes.
#include "cli/HelpText.h"

#include "archive/ArchiveWalk.h"
#include "cli/ArchiveSources.h"
#include "cli/CliOptions.h"

namespace wavelode {
namespace {

// Column at which option descriptions start.
constexpr std::size_t kHelpColumn = 24;

// Printed at the end of the overview and of each command page except repair's, whose results have
// another meaning and which therefore spells out its own codes. The text is typed by hand and not
// built from the constants in report/ExitStatus.h, so a change there has to be repeated here.
constexpr std::string_view kExitStatus =
    "Exit status: 0 when some file had a set (save, export, show, listen: when\n"
    "done), 1 when none had or the block at the offset is no set, 2 on any error\n"
    "(the scan still reads the other files).\n";

// Shared by the scan and save pages; the export page only refers to the list that scan prints. The
// figures are plain text, so they have to follow the search by hand. The 199 gives every accepted
// block a weight of at least 1 (200 less 199), so adding a block that overlaps nothing always
// raises the sum. Two adjoining sets of index 600 weigh 401 each, 802 together, and beat a
// straddling block of index 700, which weighs 501.
constexpr std::string_view kHowSetsAreChosen =
    "How sets are chosen:\n"
    "  Every block of 256 samples, at every byte offset, is tested: each\n"
    "  sample must be 0..15 and each of the eight waves must cross the\n"
    "  midline between 7 and 8. The wave-likeness index then rates the block\n"
    "  (distinct levels, balance about the midline, point symmetry, minus\n"
    "  repeated waves). A block whose index is 200 or more is accepted; the\n"
    "  index threshold --min-index raises that bar. Random values 0..15 score\n"
    "  about 270, so noise passes too: a real set is the place whose index\n"
    "  stands out (the example's sets score 596 to 732).\n"
    "\n"
    "  Blocks a few bytes apart overlap (offsets less than a block apart: 256\n"
    "  bytes, 128 in a packed layout), and around a set many of them pass.\n"
    "  The list holds the sets that do not overlap and explain the most wave\n"
    "  data: of all the ways to pick accepted blocks that share no byte, the\n"
    "  one whose indices less 199 add up to the most (then the one with more\n"
    "  blocks; on a tie, the earlier blocks). So a lone set is listed once,\n"
    "  and sets stored back to back are listed each, since a block that\n"
    "  straddles two of them weighs less than the two. See --window for every\n"
    "  block. The sets are listed best first and cut to the limit (--limit).\n"
    "\n"
    "  In a packed layout every byte is two samples, so any data passes the\n"
    "  tests: random bytes have an index of about 271, and no set listed from\n"
    "  256 MiB of them or from 350 MB of programs and libraries reached 400\n"
    "  (398 at most). Packed, only sets of index 400 or more are listed\n"
    "  unless --min-index says otherwise; the example's sets have indices 596\n"
    "  to 732.\n"
    "\n"
    "  --window lists what the Windows program lists instead: its search\n"
    "  stops at the 3000th accepted block, keeps overlapping blocks, and\n"
    "  shows the best 99. On noisy data it can stop before a real set; the\n"
    "  summary line says when it did.\n";

// What scan does with archives, the bomb limits, and how the other commands
// name a member.
std::string ArchivesText() {
  // The limits are worded from a default ArchiveLimits instead of being typed into the help, so
  // changed defaults show up here by themselves.
  std::string limits;
  // Copies the text and indents each line after the first by four spaces. The first line gets its
  // four from the literal placed before limits in the return below, so "a\nb" prints as two lines
  // with the same indent. If either indent changes, the other must too.
  for (char c : ExpansionLimitsText(ArchiveLimits())) {
    limits += c;
    if (c == '\n') limits += "    ";
  }
  // Used by every page whose command reads a source, which leaves out repair. The parentheses
  // around the choice at the end are needed: + binds tighter than ?:, so without them the whole
  // text so far would become the condition. A build with archive support adds nothing there.
  return "Archives:\n"
         "  A zip, 7z, tar, gzip, bzip2, xz or zstd file (told by its first\n"
         "  bytes) is opened and each file in it is searched as a file would be,\n"
         "  named ARCHIVE:MEMBER (roms.zip:sound/prom.bin); an archive inside one\n"
         "  is opened too, one level deep (roms.zip:inner.zip:prom.bin). A\n"
         "  compressed file holding no archive is one member, whatever its bytes.\n"
         "  --raw searches the archive's own bytes instead. Members are read as a\n"
         "  stream: nothing is written to disk, no other program is started. A\n"
         "  member that is encrypted or damaged is reported as an unreadable file\n"
         "  is (with the sets found before the damage), and the scan goes on; so\n"
         "  is a decompression bomb, refused as soon as it passes a limit:\n"
         "    " +
         limits +
         "\n"
         "  (a member that is an archive counts with all it holds). A damaged\n"
         "  archive is an error; a file that only looks compressed is searched\n"
         "  as it is, with a note.\n"
         "  Names are shown as stored, in UTF-8; a second member of the same name\n"
         "  is NAME#2, a third NAME#3 (a stored name ending in # and digits has\n"
         "  that # written \\#).\n"
         "  save, export, show and listen take ARCHIVE:MEMBER; a colon in a\n"
         "  member's name is written \\: (roms.zip:a\\:b.bin). An argument that\n"
         "  names an existing file always means that file; an archive given\n"
         "  whole needs --raw.\n" +
         (ArchivesSupported() ? ""
                              : "  This build reads no archives: it says so on stderr and\n"
                                "  searches their own bytes.\n");
}

// Builds the option block of one command's page. The argument is a bit such as kForScan, and an
// option whose commands mask holds several bits shows up on the page of each of those commands.
// Lines keep the order of the table, so reordering the table reorders the help.
std::string OptionLines(unsigned command) {
  std::string text = "Options:\n";
  for (const CliOption& option : CliOptionTable()) {
    // A zero result means the option does not belong to this command.
    if (!(option.commands & command)) continue;
    std::string head = "  ";
    // Without a short name, four spaces stand in for the four characters of "-x, ", so the long
    // names line up either way. The std::string around "-" matters: a bare literal plus a char
    // would move a pointer instead of joining text.
    head += option.shortName != '\0' ? std::string("-") + option.shortName + ", " : "    ";
    head += "--" + std::string(option.longName);
    // An option with an empty valueName is shown as a bare flag, with no trailing space after its
    // name.
    if (!option.valueName.empty()) head += " " + std::string(option.valueName);
    // A long head gets its description on the next line.
    if (head.size() + 2 > kHelpColumn) {
      // The test asks for at least two blanks between head and description. A head of 22
      // characters still fits, since 22 + 2 is 24; one of 23 stays alone on its line and the
      // description starts at column 24 of the next.
      text += head + "\n" + std::string(kHelpColumn, ' ');
    } else {
      // The head has at most 22 characters here, so the unsigned subtraction cannot wrap. A head
      // like "  -h, --help" has 12 and gets 12 blanks.
      text += head + std::string(kHelpColumn - head.size(), ' ');
    }
    // Help texts may hold line breaks of their own, and each continuation line is moved to the
    // description column. The table can therefore store them without any padding.
    for (char c : option.help) {
      text += c;
      if (c == '\n') text += std::string(kHelpColumn, ' ');
    }
    // The closing line break is added here, so a help text should not end in one: that would leave
    // an extra line of 24 blanks.
    text += '\n';
  }
  // Added by hand after the table's options, on every page that lists options. Its blanks are
  // counted out to reach column 24, so they have to change together with kHelpColumn.
  text += "  --                    end of options; later arguments are file names\n";
  return text;
}

}  // namespace

// The page about the program as a whole. Unlike the command pages it takes nothing from the option
// table: a new command needs its lines added to both the usage block and the command list, and a
// changed option may need its usage line edited.
std::string UsageText() {
  // The literals join into one before the + is applied. kExitStatus is turned into a std::string
  // first because a literal and a string_view cannot be added.
  return "Usage:\n"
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
         "\n" +
         std::string(kExitStatus);
}

// Picks the page by comparing the name with each command in turn. The save page is the fallback at
// the end, so any name not matched before it, the empty one included, gets that page. A caller
// that wants the overview for an empty topic must call UsageText itself.
std::string CommandHelp(std::string_view command) {
  if (command == kScanName) {
    // The options come first, then how the list is made, the archive rules, the examples and the
    // exit status. Each shared part ends in a line break, so the "\n" between two parts gives one
    // blank line.
    return "Usage: wavelode-cli scan [OPTIONS] FILE|FOLDER|-...\n"
           "\n"
           "Lists the wave sets of each file, best first: rank, offset, index and\n"
           "the eight waves. '-' reads standard input; a folder needs -r. Of several\n"
           "files (or a folder, or an archive) only those with sets are reported,\n"
           "as grep does, unless -v is given. A file that cannot be read is\n"
           "reported on stderr and the others are still scanned; with more than\n"
           "one file a summary follows on stderr.\n"
           "\n" +
           OptionLines(kForScan) + "\n" + std::string(kHowSetsAreChosen) + "\n" + ArchivesText() +
           "\n"
           "Examples:\n"
           "  wavelode-cli scan dump.bin\n"
           "  wavelode-cli scan roms.zip              # every file in the archive\n"
           "  wavelode-cli scan -r roms/ --table --min-index 400\n"
           "  wavelode-cli scan -l -r roms/          # only the names of files with sets\n"
           "  wavelode-cli scan -l0 -r roms/ | xargs -0 ls -l\n"
           "  unzip -p roms.zip game.bin | wavelode-cli scan -\n"
           "  wavelode-cli scan --layout packed-hi --limit 0 dump.bin\n"
           "  wavelode-cli scan --window dump.bin    # the Windows program's list\n"
           "  wavelode-cli scan -r roms/ --html catalog.html  # browse and hear them\n"
           "\n" +
           std::string(kExitStatus);
  }
  // The format list below is typed by hand, so a new export format needs its own line here as well
  // as in the code that writes it.
  if (command == kExportName) {
    return "Usage: wavelode-cli export FILE|- --output OUT [--format F] [--rank N | --offset X]\n"
           "\n"
           "Writes one set of FILE in the format F, or else the one OUT's extension\n"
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
           "written or none.\n"
           "\n" +
           OptionLines(kForExport) + "\n" + ArchivesText() + "\n" + std::string(kExitStatus);
  }
  // The page leaves out how sets are chosen; the options that apply come from the kForShow bit.
  if (command == kShowName) {
    return "Usage: wavelode-cli show FILE|- [--svg OUT] [--rank N | --offset X]\n"
           "\n"
           "Draws the eight waves of one set of FILE as text bar graphs, and with\n"
           "--svg also writes them as an SVG sheet.\n"
           "\n" +
           OptionLines(kForShow) + "\n" + ArchivesText() + "\n" + std::string(kExitStatus);
  }
  // This page has no option block and no archive rules, since the command takes a folder to mend
  // and not a source to read.
  if (command == kRepairName) {
    return "Usage: wavelode-cli repair DIR\n"
           "\n"
           "Finishes the saves and exports into DIR that were killed part way (by\n"
           "kill -9, a crash or a power cut): each set they were replacing gets its\n"
           "old files back, all of them, and the temporary files and old copies\n"
           "they made are removed. Every save or export into a folder does this\n"
           "first by itself; saves still running are left alone.\n"
           "\n"
           "Exit status: 0 when nothing is left to repair, 2 when something\n"
           "could not be repaired.\n";
  }
  // The usage line is split over two literals only in the source: they join without a line break,
  // so it prints as a single line.
  if (command == kListenName) {
    return "Usage: wavelode-cli listen FILE|- --output OUT.wav [--note A4] [--seconds 1] [--rank N "
           "| --offset X]\n"
           "\n"
           "Writes a WAV that plays each of the eight waves of one set of FILE in\n"
           "turn, at the note's pitch.\n"
           "\n" +
           OptionLines(kForListen) + "\n" + ArchivesText() + "\n" + std::string(kExitStatus);
  }
  // Reached for save and for every name not matched above. A command added later needs its own
  // branch before this point, or its help would show the save page.
  return "Usage: wavelode-cli save FILE|- --output OUT [--rank N | --offset X]\n"
         "       wavelode-cli save FILE|- --directory DIR [--rank N,N... | --all]\n"
         "\n"
         "Saves sets of FILE: by rank in the list that scan prints with the same\n"
         "options (one search for all of them), or the block at an offset\n"
         "without searching. OUT gets a preset bank when it ends in .fxb (lower\n"
         "case) and the raw 256-byte dump otherwise. A save never leaves a\n"
         "partial file, and never replaces a file in --directory.\n"
         "\n" +
         OptionLines(kForSave) + "\n" + std::string(kHowSetsAreChosen) + "\n" + ArchivesText() +
         "\n"
         "Examples:\n"
         "  wavelode-cli save roms.zip:sound/prom.bin -o best.fxb\n"
         "  wavelode-cli save dump.bin -o best.fxb\n"
         "  wavelode-cli save dump.bin --offset 0x929 -o organ.dat\n"
         "  wavelode-cli save dump.bin --rank 1,3,5 -d sets/\n"
         "  wavelode-cli save dump.bin --all --bank -d sets/\n"
         "\n" +
         std::string(kExitStatus);
}

}  // namespace wavelode
