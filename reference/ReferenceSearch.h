// The search written the plain way, one block read and tested per offset: the
// yardstick the windowed driver is compared with, for results and for speed.
#pragma once

#include <cstdint>
#include <string>

#include "search/AcceptedBlocks.h"
#include "search/ByteSource.h"
#include "search/CandidateTable.h"
#include "search/WaveLayout.h"
#include "search/WaveSearch.h"

namespace wavelode::reference {

// Sample by sample, with a 16-flag seen table.
bool EveryWaveCrossesMid(const std::uint8_t* block);
std::int32_t ScoreWaveBlock(const std::uint8_t* block);

// Reads 256 bytes at every offset it probes and scans them backwards for an
// out-of-range byte; same contract as wavelode::SearchWaves.
SearchOutcome SearchWaves(ByteSource& source, CandidateTable& table, SearchProgress* progress);

// The samples of one block of `layout`, nibble by nibble.
void UnpackBlock(WaveLayout layout, const std::uint8_t* bytes, std::uint8_t* samples);

// Reads a whole block of `layout` at every offset from 0 to the last at which
// one fits in the measured size, tests each with the functions above and
// hands the accepted ones to `sink`, stopping at a short read or when the
// sink has no room; same contract as wavelode::VisitAcceptedBlocks, without
// progress.
std::string VisitAcceptedBlocks(ByteSource& source, WaveLayout layout, AcceptedBlockSink& sink);

}  // namespace wavelode::reference
