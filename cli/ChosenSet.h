// The wave set a command works on: a ranked candidate of a file's search, or
// the block at an offset the user gave, once it passes the block tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "search/CandidateTable.h"

namespace wavelode {

struct ChosenSet {
  Candidate candidate{};  // position, index (score) and samples
  int rank = 0;           // 1-based; 0 when chosen by offset without a search
};

// Finds the set `request` names in `file` (--rank N, or --offset X). On
// failure says why on stderr and returns false with `status` set: kExitError
// for an unreadable file or a rank past the last, kExitNoneFound when the file
// has no candidate or the block at the offset is no wave set.
bool ChooseSet(const std::filesystem::path& file, const CliRequest& request, Console& console,
               ChosenSet* chosen, int* status);

// "rank 2 of rom.bin (offset 1500 (0x5DC), index 523)", or for an offset
// "rom.bin at offset 1500 (0x5DC) (index 523)".
std::string DescribeSet(const std::string& name, const ChosenSet& set);

}  // namespace wavelode
