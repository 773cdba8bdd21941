// The option table. A short name may mean different options in different
// commands: "-r" is scan's --recursive, as in grep, and save's --rank, as it
// was before scan had folders.
#include "cli/commandline/CliOptions.h"

namespace wavelode {

// Holds one row per option, which the parser searches by name. FindLong and FindShort walk the
// rows in order and skip those outside the command's OptionSet, so two rows can share a letter:
// "-r" finds recursive or rank, whichever the command takes. If a command took both, the earlier
// row would win. An empty value name marks a flag: "--json=x" is refused, while "--limit" takes
// the text after "=" or else the next argument. A new row also needs an OptionId and a case in
// Apply, which otherwise accepts the option and does nothing.
const std::vector<CliOption>& CliOptionTable() {
  // Built on the first call and then kept until the program ends. Each row is filled by position:
  // id, long name, short name, value name, help. A '\0' short name is skipped by FindShort, so
  // such an option has only its long form. OptionSet gives each id one bit of a 32-bit word, so
  // the ids must stay below 32.
  static const std::vector<CliOption> table = {
      {OptionId::kJson, "json", '\0', "", "print one JSON document instead of text"},
      {OptionId::kTable, "table", '\0', "",
       "print one line per set: file, rank, offset, hex offset\nand index, tab-separated (for "
       "large collections)"},
      {OptionId::kFilesWithSets, "files-with-sets", 'l', "",
       "print only the names of the files that hold a set"},
      {OptionId::kRecursive, "recursive", 'r', "",
       "search the files in folders, and in their folders"},
      {OptionId::kNull, "null", '0', "",
       "with -l or --table: end each file name with a NUL\nbyte, printed as it is (for xargs -0)"},
      {OptionId::kVerbose, "verbose", 'v', "",
       "report every file, also those without a set (a scan\nof several files reports only files "
       "with sets)"},
      {OptionId::kRaw, "raw", '\0', "", "search an archive's own bytes, not its members"},
      {OptionId::kWindow, "window", '\0', "",
       "list exactly what the Windows program lists: its search\nstops at 3000 accepted blocks, "
       "shows the best 99 and\n"
       "keeps overlapping blocks"},
      {OptionId::kLayout, "layout", '\0', "LAYOUT",
       "how samples are stored: byte (one per byte, the\ndefault), packed-hi (two per byte, high "
       "nibble first)\n"
       "or packed-lo (low nibble first)"},
      {OptionId::kMinIndex, "min-index", '\0', "S",
       "list only sets whose index is S or more (S >= 200;\ndefault 200, and 400 in a packed "
       "layout)"},
      {OptionId::kLimit, "limit", '\0', "N", "list the best N sets (default 99; 0 lists them all)"},
      {OptionId::kRank, "rank", 'r', "N[,N...]",
       "the set by rank, 1 = best (default 1); save takes\nseveral, separated by commas"},
      {OptionId::kAll, "all", '\0', "", "save every listed set (needs --directory)"},
      {OptionId::kOffset, "offset", '\0', "X",
       "the block at byte offset X (decimal, or hex after 0x)\nwithout searching; it must pass the "
       "tests"},
      {OptionId::kOutput, "output", 'o', "OUT",
       "the file to write (save: a preset bank when OUT ends\nin .fxb, lower case, else the raw "
       "256-byte dump;\n"
       "export: the format its extension names)"},
      {OptionId::kDirectory, "directory", 'd', "DIR",
       "write into DIR, naming each file after the source and\nthe offset; a name in use gets a "
       "suffix: nothing is\n"
       "ever overwritten; a name too long is shortened (~)"},
      {OptionId::kBank, "bank", '\0', "",
       "with --directory: write preset banks (.fxb), not\nraw dumps (.dat)"},
      {OptionId::kFormat, "format", 'f', "F",
       "export: one of fxb, dat, fuw, dmw, wt, wav, wav2048"},
      {OptionId::kSvg, "svg", '\0', "PATH",
       "scan: write a sheet of each file's best set into the\nfolder PATH; show: also write the "
       "set as an SVG sheet"},
      {OptionId::kHtml, "html", '\0', "OUT",
       "also write OUT, a page that shows, plays and exports\nevery listed set in a browser"},
      {OptionId::kNote, "note", '\0', "NOTE", "the pitch, such as A4 (default), C#3 or Eb5"},
      {OptionId::kSeconds, "seconds", '\0', "S", "how long each wave plays (default 1)"},
      {OptionId::kHelp, "help", 'h', "", "show the help (of the command, when one is given)"},
      {OptionId::kVersion, "version", '\0', "", "show the version"},
  };
  // Returned by reference because the parser keeps the addresses of rows after its lookup loops
  // end; rows of a returned copy would be gone by then.
  return table;
}

}  // namespace wavelode
