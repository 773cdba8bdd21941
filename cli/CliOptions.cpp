// The option table. A short name may mean different options in different
// commands: "-r" is scan's --recursive, as in grep, and save's --rank, as it
// was before scan had folders.
#include "cli/CliOptions.h"

namespace wavelode {

// Keeps the options in one vector, built at the first call and held until the program ends. The
// parser looks an option up by scanning from the top for a name whose command bits meet those of
// the command typed, and takes the first hit. Two entries can therefore share a short name as long
// as their bits do not overlap: 'r' stands once under kForScan and once under kForSave, so neither
// command meets the other's. An empty value name marks a flag, and '\0' an option that has no
// short name.
const std::vector<CliOption>& CliOptionTable() {
  static const std::vector<CliOption> table = {
      {OptionId::kJson, "json", '\0', "", kForScan, "print one JSON document instead of text"},
      {OptionId::kTable, "table", '\0', "", kForScan,
       "print one line per set: file, rank, offset, hex offset\nand index, tab-separated (for large collections)"},
      {OptionId::kFilesWithSets, "files-with-sets", 'l', "", kForScan,
       "print only the names of the files that hold a set"},
      {OptionId::kRecursive, "recursive", 'r', "", kForScan, "search the files in folders, and in their folders"},
      {OptionId::kWindow, "window", '\0', "", kForAny,
       "list exactly what the Windows program lists: its search\nstops at 3000 accepted blocks, shows the best 99 and\n"
       "keeps overlapping blocks"},
      {OptionId::kLayout, "layout", '\0', "LAYOUT", kForAny,
       "how samples are stored: byte (one per byte, the\ndefault), packed-hi (two per byte, high nibble first)\n"
       "or packed-lo (low nibble first)"},
      {OptionId::kMinScore, "min-score", '\0', "S", kForAny, "list only sets whose index is S or more (S >= 200)"},
      {OptionId::kLimit, "limit", '\0', "N", kForAny, "list the best N sets (default 99; 0 lists them all)"},
      {OptionId::kRank, "rank", 'r', "N[,N...]", kForSave, "the sets to save by rank, 1 = best (default 1)"},
      {OptionId::kAll, "all", '\0', "", kForSave, "save every listed set (needs --directory)"},
      {OptionId::kOffset, "offset", '\0', "X", kForSave,
       "save the block at byte offset X (decimal, or hex after\n0x) without searching; it must pass the tests"},
      {OptionId::kOutput, "output", 'o', "OUT", kForSave,
       "the file to write: a preset bank when OUT ends in\n.fxb (lower case), else the raw 256-byte dump"},
      {OptionId::kDirectory, "directory", 'd', "DIR", kForSave,
       "write into DIR, naming each file after the source and\nthe offset; a name in use gets a suffix: nothing is\n"
       "ever overwritten"},
      {OptionId::kBank, "bank", '\0', "", kForSave,
       "with --directory: write preset banks (.fxb), not\nraw dumps (.dat)"},
      {OptionId::kHelp, "help", 'h', "", kForAny, "show the help (of the command, when one is given)"},
      {OptionId::kVersion, "version", '\0', "", kForAny, "show the version"},
  };
  // Handed out by reference because the parser keeps pointers to single entries while it works
  // through the command line; pointers into a temporary copy would dangle.
  return table;
}

}  // namespace wavelode
