// The whole file that a save writes, built in memory: what the file save
// puts on disk and what the tests compare it with.
#pragma once

#include <cstdint>
#include <vector>

#include "export/SaveFormat.h"
#include "search/CandidateTable.h"

namespace wavelode {

// The bank or the dump of `candidate`, as `format` says. Cannot fail.
std::vector<std::uint8_t> FileBytes(const Candidate& candidate, SaveFormat format);

}  // namespace wavelode
