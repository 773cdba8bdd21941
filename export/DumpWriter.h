// Writes a candidate as the raw dump: its 256 sample bytes, no header.
#pragma once

#include <cstddef>

#include "export/ByteSink.h"
#include "search/CandidateTable.h"

namespace wavelode {

constexpr std::size_t kDumpFileSize = 256;

// Returns false if the write fails.
bool WriteDump(const Candidate& candidate, ByteSink& sink);

}  // namespace wavelode
