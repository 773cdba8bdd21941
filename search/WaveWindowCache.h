// Results of the one-wave tests by source position, so that overlapping blocks
// probed at neighbouring offsets compute each wave's share only once.
#pragma once

#include <cstdint>

#include "search/WaveBlock.h"

namespace wavelode {

// A wave starting at source position x is wave w of the block at x - 32 * w,
// so up to eight probes need its results. They are kept for the last 256
// positions, each tagged with the position it was computed for; a result
// depends only on the source bytes at its position, so it stays valid for the
// whole search. One cache serves one search over one source.
class WaveWindowCache {
 public:
  WaveWindowCache();

  // Same results as the block functions of the same names for the 256 bytes
  // `block` that the source holds at `position` (>= 0), all nibbles.
  bool EveryWaveCrossesMid(std::int64_t position, const std::uint8_t* block);
  std::int32_t ScoreWaveBlock(std::int64_t position, const std::uint8_t* block);

 private:
  static constexpr int kSlots = kBlockSize;
  static int Slot(std::int64_t position) { return static_cast<int>(position & (kSlots - 1)); }

  std::int64_t crossesAt_[kSlots];
  bool crosses_[kSlots];
  std::int64_t pointsAt_[kSlots];
  std::int32_t points_[kSlots];
  // [d - 1]: the wave at the slot's position against the one 32 * d further.
  std::int64_t repeatsAt_[kWaveCount - 1][kSlots];
  bool repeats_[kWaveCount - 1][kSlots];
};

}  // namespace wavelode
