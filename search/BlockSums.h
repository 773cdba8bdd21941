// The sums of eight wave points that decide, 32 neighbouring blocks at a
// time, which blocks cross the midline and which can still reach the accept
// score: SSE2 where the target has it, and the plain loop it must agree with.
// Internal to search/ (the range walk and its tests).
#pragma once

#include <cstdint>

#include "search/VectorTarget.h"
#include "search/WaveBlock.h"
#include "search/WaveStartPoints.h"

namespace wavelode {

// Blocks evaluated together in a crossing stretch: one bit each in a mask.
constexpr int kBlockBatch = 32;

// The eight waves' points of each block in a batch, and one bit per block
// for the crossing test and for reaching kAcceptScore before the repeats.
struct BatchSums {
  std::int16_t sums[kBlockBatch];
  std::uint32_t crossing;
  std::uint32_t reaching;
};

// `points` holds the wave starts of blocks 0..31 and the 224 after. Sums of
// eight waves lie within 16-bit range when the waves have nibbles only; the
// others' bits are dropped by the caller.
namespace plain {
inline void SumBlocks(const std::int16_t* points, BatchSums& out) {
  out.crossing = out.reaching = 0;
  for (int i = 0; i < kBlockBatch; ++i) {
    std::int32_t sum = 0;
    for (int w = 0; w < kWaveCount; ++w) sum += points[i + w * kWaveLength];
    out.sums[i] = static_cast<std::int16_t>(sum);
    out.crossing |= static_cast<std::uint32_t>(sum > kSomeWaveNotCrossing) << i;
    out.reaching |= static_cast<std::uint32_t>(sum >= kAcceptScore) << i;
  }
}
}  // namespace plain

inline void SumBlocks(const std::int16_t* points, BatchSums& out) {
#if defined(__SSE2__)
  auto load = [](const std::int16_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  };
  __m128i crosses[4];
  __m128i reaches[4];
  for (int v = 0; v < 4; ++v) {
    const std::int16_t* const first = points + 8 * v;
    __m128i sum = load(first);
    for (int w = 1; w < kWaveCount; ++w) sum = _mm_add_epi16(sum, load(first + w * kWaveLength));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.sums + 8 * v), sum);
    crosses[v] = _mm_cmpgt_epi16(sum, _mm_set1_epi16(kSomeWaveNotCrossing));
    reaches[v] = _mm_cmpgt_epi16(sum, _mm_set1_epi16(kAcceptScore - 1));
  }
  auto bits = [](const __m128i* flags) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(flags[0], flags[1]))) |
           static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(flags[2], flags[3]))) << 16;
  };
  out.crossing = bits(crosses);
  out.reaching = bits(reaches);
#else
  plain::SumBlocks(points, out);
#endif
}

}  // namespace wavelode
