// Writes a candidate as a Surge wavetable (.wt, 'vawt'): eight frames of 32
// float samples.
#pragma once

#include <cstddef>

#include "export/ByteSink.h"
#include "search/CandidateTable.h"

namespace wavelode {

constexpr std::size_t kWtFileSize = 1036;

// Returns false if the write fails.
bool WriteWt(const Candidate& candidate, ByteSink& sink);

}  // namespace wavelode
