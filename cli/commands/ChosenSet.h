// The wave set a command works on: a ranked set of a source's listing, or
// the block at an offset the user gave, once it passes the block tests.
#pragma once

#include <cstdint>
#include <string>

#include "cli/commands/CliRequest.h"
#include "cli/input/SourceListing.h"
#include "cli/terminal/Console.h"
#include "search/CandidateTable.h"

namespace wavelode {

struct ChosenSet {
  Candidate candidate{};  // position, index (score) and samples
  int rank = 0;           // 1-based; 0 when chosen by offset without a search
};

// Finds the set `request` names in its one input: the first --rank of the
// listing made with the request's listing options, or the block at --offset.
// On failure says why on stderr and returns false with `status` set:
// kExitNoneFound when the source has no set or the block at the offset is no
// wave set, kExitError otherwise (an unreadable source, a rank past the last,
// no whole block at the offset).
bool ChooseSet(const CliRequest& request, Console& console, ChosenSet* chosen, int* status);

// Lists the sets of the request's one input (a file, standard input or an
// archive's member) with the request's listing options.
ListedSource ListOneSource(const CliRequest& request, const std::string& name, Console& console);

// How a source is named on the terminal: "-" is "(standard input)", and
// control characters in a name are escaped.
std::string SourceName(const std::filesystem::path& source);

// "rank 2 of rom.bin (offset 1500 (0x5DC), index 523)", or for an offset
// "rom.bin at offset 1500 (0x5DC) (index 523)".
std::string DescribeSet(const std::string& name, const ChosenSet& set);

}  // namespace wavelode
