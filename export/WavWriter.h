// Writes a candidate as a wavetable WAV, mono float: eight frames of 32
// samples with Surge's 'srge' chunk, or eight frames of 2048 samples with the
// 'clm ' chunk that 2048-sample wavetable synths read.
#pragma once

#include <cstddef>

#include "export/ByteSink.h"
#include "search/CandidateTable.h"

namespace wavelode {

constexpr std::size_t kWavFileSize = 1098;
constexpr std::size_t kWav2048FileSize = 65650;

// Frames of 32 samples, the waves as they are. Returns false if a write fails.
bool WriteWav(const Candidate& candidate, ByteSink& sink);

// Frames of 2048 samples: each level held for 64 samples, so the stepped
// 4-bit shape survives. Returns false if a write fails.
bool WriteWav2048(const Candidate& candidate, ByteSink& sink);

}  // namespace wavelode
