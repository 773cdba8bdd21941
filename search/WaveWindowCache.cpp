// Per-position cache of wave crossing, wave points and wave repeats.
#include "search/WaveWindowCache.h"

namespace wavelode {

// Answers the two block tests from results kept per wave, in tables indexed by the low bits of the
// wave's source position. Each slot's tag holds the full position it was filled for; a different
// tag means compute and overwrite. Tags start at -1, which no valid position equals, so an
// unfilled slot is never read as a result.
WaveWindowCache::WaveWindowCache() : crosses_(), points_(), repeats_() {
  for (int slot = 0; slot < kSlots; ++slot) {
    crossesAt_[slot] = -1;
    pointsAt_[slot] = -1;
    for (auto& tags : repeatsAt_) tags[slot] = -1;
  }
}

bool WaveWindowCache::EveryWaveCrossesMid(std::int64_t position, const std::uint8_t* block) {
  for (int w = 0; w < kWaveCount; ++w) {
    const std::int64_t at = position + w * kWaveLength;
    const int slot = Slot(at);
    if (crossesAt_[slot] != at) {
      crosses_[slot] = WaveCrossesMid(block + w * kWaveLength);
      crossesAt_[slot] = at;
    }
    // Later waves stay uncomputed here, which is harmless because each table has tags of its own.
    if (!crosses_[slot]) return false;
  }
  return true;
}

std::int32_t WaveWindowCache::ScoreWaveBlock(std::int64_t position, const std::uint8_t* block) {
  std::int32_t score = 0;
  for (int w = 0; w < kWaveCount; ++w) {
    const std::int64_t at = position + w * kWaveLength;
    const int slot = Slot(at);
    if (pointsAt_[slot] != at) {
      points_[slot] = WavePoints(block + w * kWaveLength);
      pointsAt_[slot] = at;
    }
    score += points_[slot];
  }
  for (int d = 1; d < kWaveCount; ++d) {
    std::int64_t* tags = repeatsAt_[d - 1];
    bool* repeats = repeats_[d - 1];
    for (int w = 0; w + d < kWaveCount; ++w) {
      const std::int64_t at = position + w * kWaveLength;
      const int slot = Slot(at);
      // The pair is filed under its first wave: the block at 0 stores waves 1 and 2 under 32,
      // where the block at 32 finds its waves 0 and 1.
      if (tags[slot] != at) {
        repeats[slot] = WavesRepeat(block + w * kWaveLength, block + (w + d) * kWaveLength);
        tags[slot] = at;
      }
      if (repeats[slot]) score -= kRepeatPenalty;
    }
  }
  return score;
}

}  // namespace wavelode
