// Writes a candidate as the plug-in's preset bank: 16 programs of 38
// parameters, the eight waves twice over, 3484 bytes, big-endian.
#pragma once

#include <cstddef>

#include "export/ByteSink.h"
#include "search/CandidateTable.h"

namespace wavelode {

constexpr std::size_t kBankFileSize = 3484;

// Returns false as soon as a write fails.
bool WriteBank(const Candidate& candidate, ByteSink& sink);

}  // namespace wavelode
