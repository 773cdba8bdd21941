// Writes an audition WAV of a candidate: each wave in turn, looped as a
// single-cycle tone at one pitch, 16-bit PCM, mono, 44.1 kHz.
#pragma once

#include <cstddef>

#include "export/ByteSink.h"
#include "search/CandidateTable.h"

namespace wavelode {

// Above this pitch a 32-step cycle would be shorter than 32 samples at
// 44.1 kHz and steps would be skipped.
constexpr double kMaxAuditionFrequency = 44100.0 / 32;

// Samples per wave for `seconds` (> 0): rounded to the nearest, at least one.
std::size_t AuditionSamplesPerWave(double seconds);

// The fade at each end of a wave: 5 ms, at most a quarter of a short wave.
constexpr std::size_t kAuditionFadeSamples = 220;
std::size_t AuditionFadeSamples(std::size_t perWave);

// Waves 1..8, each for `secondsPerWave`, at `frequency` Hz (0 < f <=
// kMaxAuditionFrequency). Every wave starts at its sample 0; sample n of a
// wave plays level floor(n * f * 32 / 44100) mod 32, held like the chip holds
// it, so the steps stay audible. Over the first and the last
// AuditionFadeSamples samples of each wave the level's value is scaled by
// e / fade, e the distance from the wave's end (rounded half away from zero),
// so each wave begins and ends at 0. Returns false if a write fails.
bool WriteAudition(const Candidate& candidate, double frequency, double secondsPerWave,
                   ByteSink& sink);

}  // namespace wavelode
