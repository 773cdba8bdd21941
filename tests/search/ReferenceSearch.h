// The search written the plain way, one block read and tested per offset: the
// yardstick the windowed driver is compared with, for results and for speed.
#pragma once

#include <cstdint>

#include "search/ByteSource.h"
#include "search/CandidateTable.h"
#include "search/WaveSearch.h"

namespace wavelode::reference {

// Sample by sample, with a 16-flag seen table.
bool EveryWaveCrossesMid(const std::uint8_t* block);
std::int32_t ScoreWaveBlock(const std::uint8_t* block);

// Reads 256 bytes at every offset it probes and scans them backwards for an
// out-of-range byte; same contract as wavelode::SearchWaves.
SearchOutcome SearchWaves(ByteSource& source, CandidateTable& table, SearchProgress* progress);

}  // namespace wavelode::reference
