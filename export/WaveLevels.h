// How a 4-bit level becomes a sample of the formats that take other ranges.
#pragma once

#include <cstdint>

#include "search/WaveBlock.h"

namespace wavelode {

// Level 0..15 as a float in -1..+1, symmetric around the midline 7.5, so that
// 0 and 15 reach the full range and no level is silence.
inline float LevelToUnit(std::uint8_t level) {
  return (static_cast<float>(level) - 7.5f) / 7.5f;
}

// Level 0..15 as a 16-bit PCM sample: the unit value at full scale, rounded
// half away from zero (-32767 .. +32767).
inline std::int16_t LevelToPcm16(std::uint8_t level) {
  const int twice = 2 * static_cast<int>(level) - 15;  // -15 .. +15, odd
  const int scaled = twice * 32767;
  return static_cast<std::int16_t>(scaled >= 0 ? (scaled + 7) / 15 : -((-scaled + 7) / 15));
}

// The 32 samples of wave `w` (0..7) of a block.
inline const std::uint8_t* WaveSamples(const WaveBlock& block, int w) {
  return block.data() + kWaveLength * w;
}

}  // namespace wavelode
