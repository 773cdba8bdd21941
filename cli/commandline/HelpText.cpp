// Help pages, made from the command table: the option lines come from the
// options each command takes, so the help names exactly what the parser takes.
#include "cli/commandline/HelpText.h"

#include <algorithm>

#include "archive/ArchiveWalk.h"
#include "cli/commandline/CliOptions.h"
#include "cli/commandline/CommandTable.h"
#include "cli/input/ArchiveSources.h"

namespace wavelode {
namespace {

// Column at which option descriptions start.
constexpr std::size_t kHelpColumn = 24;

// This text ends every page whose command gives no exit status of its own, and it ends the
// overview too, so a change here shows in several places.
constexpr std::string_view kExitStatus =
    "Exit status: 0 when some file had a set (save, export, show, listen: when\n"
    "done), 1 when none had or the block at the offset is no set, 2 on any error\n"
    "(the scan still reads the other files).\n";

// Only pages with explainsList set carry this text. Its numbers (200, 400, 3000, 99) are typed in,
// not taken from the search's constants, so a change to the search has to be repeated here by
// hand. An example of the weighing: two sets of index 596 count 397 each, 794 together, so one
// block straddling both would need an index above 993 to replace them.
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
  // The limits may take several lines. The literal they are joined to indents the first, and four
  // spaces after each newline indent the rest, so "a\nb" becomes "a\n    b". The text that follows
  // supplies the closing newline.
  std::string limits;
  for (char c : ExpansionLimitsText(ArchiveLimits())) {
    limits += c;
    if (c == '\n') limits += "    ";
  }
  // The conditional at the end needs its parentheses, because + binds tighter than ?: and would
  // otherwise take the whole page as the condition. It adds nothing when archives are supported.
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

// Walks the whole option table and keeps what the command takes, so options appear in the table's
// order on each page, whatever order the command names them in.
std::string OptionLines(OptionSet options) {
  std::string text = "Options:\n";
  for (const CliOption& option : CliOptionTable()) {
    if (!options.Has(option.id)) continue;
    std::string head = "  ";
    // An option without a short name gets four spaces, the width of "-x, ", so that the long names
    // line up.
    head += option.shortName != '\0' ? std::string("-") + option.shortName + ", " : "    ";
    head += "--" + std::string(option.longName);
    if (!option.valueName.empty()) head += " " + std::string(option.valueName);
    // A long head gets its description on the next line.
    if (head.size() + 2 > kHelpColumn) {
      text += head + "\n" + std::string(kHelpColumn, ' ');
    } else {
      // The test above lets through heads of at most 22 characters, so the subtraction cannot wrap
      // below zero and at least two spaces separate head and description. A head of 23 would leave
      // one space and goes on its own line instead.
      text += head + std::string(kHelpColumn - head.size(), ' ');
    }
    // Help text may hold its own line breaks. Padding after each one keeps the later lines under
    // the first, in the description column.
    for (char c : option.help) {
      text += c;
      if (c == '\n') text += std::string(kHelpColumn, ' ');
    }
    text += '\n';
  }
  // This line is added after the loop and not looked up in the table. Its spacing is typed in, so
  // it has to be changed along with kHelpColumn.
  text += "  --                    end of options; later arguments are file names\n";
  return text;
}

// Column at which the overview's descriptions of the commands start.
constexpr std::size_t kCommandColumn = 16;

// "  " and `name`, padded to the column of the overview's descriptions.
std::string CommandColumn(std::string_view name) {
  std::string head = "  " + std::string(name);
  // "save" makes a head of 6 characters and gets 10 spaces. A name of 14 or more gets none and
  // would run straight into its description, so a longer command name needs a wider
  // kCommandColumn.
  if (head.size() < kCommandColumn) head.append(kCommandColumn - head.size(), ' ');
  return head;
}

// Each line of `lines` after `first` on the first line and `others` on the rest.
std::string Prefixed(std::string_view lines, std::string_view first, std::string_view others) {
  std::string text;
  std::size_t start = 0;
  while (start < lines.size()) {
    // On the last line find returns npos, which min turns into the size of the text. That line
    // therefore gets a newline even if it had none, while a newline already at the end adds no
    // empty line: both "a" and "a\n" give one line.
    const std::size_t end = std::min(lines.find('\n', start), lines.size());
    // A start of 0 marks the first line, since start is at least 1 after any pass. Empty input
    // never enters the loop and gives empty text.
    text += std::string(start == 0 ? first : others) +
            std::string(lines.substr(start, end - start)) + "\n";
    start = end + 1;
  }
  return text;
}

// Builds a page from top to bottom, each section closing with a blank line so that the optional
// ones can be left out without leaving a gap. The exit status comes last and has no blank line
// after it.
std::string Page(const Subcommand& command) {
  const HelpPage& help = command.help;
  // Both prefixes are 20 characters long, so the second and later forms of a command line up under
  // the first.
  std::string page = Prefixed(command.usage, "Usage: wavelode-cli ", "       wavelode-cli ") +
                     "\n" + std::string(help.about) + "\n";
  if (!command.options.Empty()) page += OptionLines(command.options) + "\n";
  if (help.explainsList) page += std::string(kHowSetsAreChosen) + "\n";
  if (help.readsArchives) page += ArchivesText() + "\n";
  if (!help.examples.empty()) page += "Examples:\n" + std::string(help.examples) + "\n";
  return page + std::string(help.exitStatus.empty() ? kExitStatus : help.exitStatus);
}

}  // namespace

// Goes through the command table twice, first for the usage lines and then for the summaries, so a
// new table entry shows up in both lists. The lines for help, -h and --version are written by
// hand.
std::string UsageText() {
  std::string text = "Usage:\n";
  for (const Subcommand& command : Subcommands())
    text += Prefixed(command.usage, "  wavelode-cli ", "  wavelode-cli ");
  text +=
      "  wavelode-cli help [COMMAND]\n"
      "\n"
      "Finds sets of eight 32-sample, 4-bit waveforms in any file (a sound\n"
      "chip's memory dump, a ROM, a folder of them, a pipe) and ranks them by\n"
      "their wave-likeness index.\n"
      "\n"
      "Commands:\n";
  for (const Subcommand& command : Subcommands())
    text += CommandColumn(command.name) + std::string(command.summary) + "\n";
  return text + CommandColumn("help COMMAND") +
         "the options, examples and how the list is made\n"
         "\n" +
         CommandColumn("-h, --help") + "show this help\n" + CommandColumn("--version") +
         "show the version\n"
         "\n" +
         std::string(kExitStatus);
}

std::string CommandHelp(std::string_view name) {
  const Subcommand* command = FindSubcommand(name);
  return command ? Page(*command) : "";
}

}  // namespace wavelode
