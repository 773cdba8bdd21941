// Sliding one-wave state: level histogram, low-sample count and sample total
// move with the wave start; the point symmetry is recomputed per start since
// every one of its pairs changes when the wave moves.
#include "search/SlidingWaves.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wavelode {
namespace {

constexpr int kLowestHigh = 8;

// By sample total 0..480 of 32 nibbles: a look-up instead of two
// unpredictable branches per wave start.
struct BalanceTable {
  std::int8_t points[kWaveLength * 15 + 1];
  constexpr BalanceTable() : points() {
    for (int total = 0; total <= kWaveLength * 15; ++total)
      points[total] = static_cast<std::int8_t>(WaveBalance(total));
  }
};
constexpr BalanceTable kBalance;

}  // namespace

namespace plain {
std::int32_t SymmetryPoints(const std::uint8_t* wave) {
  return WaveSymmetry(wave);
}
}  // namespace plain

#if defined(__SSE2__)
namespace {
inline std::int32_t VectorSymmetryPoints(const std::uint8_t* wave) {
  const __m128i front = _mm_loadu_si128(reinterpret_cast<const __m128i*>(wave));
  __m128i back = _mm_loadu_si128(reinterpret_cast<const __m128i*>(wave + 16));
  // Reverse the back half's bytes: dwords, then words, then bytes in words.
  back = _mm_shuffle_epi32(back, _MM_SHUFFLE(0, 1, 2, 3));
  back = _mm_shufflehi_epi16(_mm_shufflelo_epi16(back, _MM_SHUFFLE(2, 3, 0, 1)),
                             _MM_SHUFFLE(2, 3, 0, 1));
  back = _mm_or_si128(_mm_slli_epi16(back, 8), _mm_srli_epi16(back, 8));
  const __m128i sum = _mm_add_epi8(front, back);  // pair sums 0..30
  const __m128i fifteen = _mm_set1_epi8(15);
  const __m128i distance = _mm_or_si128(_mm_subs_epu8(sum, fifteen), _mm_subs_epu8(fifteen, sum));
  auto equals = [&](int value, int weight) {
    return _mm_and_si128(_mm_cmpeq_epi8(distance, _mm_set1_epi8(static_cast<char>(value))),
                         _mm_set1_epi8(static_cast<char>(weight)));
  };
  const __m128i bonus = _mm_or_si128(_mm_or_si128(equals(0, 4), equals(1, 2)), equals(2, 1));
  const __m128i penalty = _mm_or_si128(_mm_or_si128(equals(13, 1), equals(14, 2)), equals(15, 4));
  const __m128i zero = _mm_setzero_si128();
  const __m128i net = _mm_sub_epi64(_mm_sad_epu8(bonus, zero), _mm_sad_epu8(penalty, zero));
  return _mm_cvtsi128_si32(net) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(net, net));
}
}  // namespace
std::int32_t SymmetryPoints(const std::uint8_t* wave) {
  return VectorSymmetryPoints(wave);
}
#else
namespace {
inline std::int32_t VectorSymmetryPoints(const std::uint8_t* wave) {
  return plain::SymmetryPoints(wave);
}
}  // namespace
std::int32_t SymmetryPoints(const std::uint8_t* wave) {
  return plain::SymmetryPoints(wave);
}
#endif

WaveSide SideOf(const std::uint8_t* wave) {
  // Bit 3 of a nibble is set exactly for samples >= 8.
  std::uint64_t q[4];
  std::memcpy(q, wave, sizeof q);
  constexpr std::uint64_t kHighBits = 0x0808080808080808ull;
  if (((q[0] | q[1] | q[2] | q[3]) & kHighBits) == 0) return WaveSide::kAllLow;
  if ((q[0] & q[1] & q[2] & q[3] & kHighBits) == kHighBits) return WaveSide::kAllHigh;
  return WaveSide::kCrosses;
}

void SlidingWaves::StartAt(const std::uint8_t* wave) {
  std::memset(counts_, 0, sizeof counts_);
  levels_ = low_ = total_ = 0;
  for (int j = 0; j < kWaveLength; ++j) Enter(wave[j]);
}

// The masks keep indexes in range should a caller break the nibble rule.
inline void SlidingWaves::Enter(std::uint8_t sample) {
  levels_ += counts_[sample & 0x0F]++ == 0;
  low_ += sample < kLowestHigh;
  total_ += sample & 0x0F;
}

inline void SlidingWaves::Slide(std::uint8_t leaving, std::uint8_t entering) {
  levels_ -= --counts_[leaving & 0x0F] == 0;
  low_ -= leaving < kLowestHigh;
  total_ -= leaving & 0x0F;
  Enter(entering);
}

inline void SlidingWaves::Record(std::int64_t x, const std::uint8_t* wave) {
  const int slot = Slot(x);
  side_[slot] = low_ == 0             ? WaveSide::kAllHigh
                : low_ == kWaveLength ? WaveSide::kAllLow
                                      : WaveSide::kCrosses;
  points_[slot] = static_cast<std::int16_t>(side_[slot] == WaveSide::kCrosses
                                                ? 2 * levels_ + kBalance.points[total_] +
                                                      VectorSymmetryPoints(wave)
                                                : kNotCrossing);
}

void SlidingWaves::Cover(std::int64_t p, const std::uint8_t* block) {
  constexpr int kStarts = kBlockSize - kWaveLength + 1;  // wave starts inside one block
  // The histogram describes the wave at next_ - 1; it can slide on only while
  // that wave's first byte is still inside this block.
  if (!valid_ || p >= next_ || p + kBlockSize < next_) {
    StartAt(block);
    Record(p, block);
    next_ = p + 1;
    valid_ = true;
  }
  const std::int64_t end = p + kStarts;
  for (; next_ < end; ++next_) {
    const std::uint8_t* wave = block + (next_ - p);
    Slide(wave[-1], wave[kWaveLength - 1]);
    Record(next_, wave);
  }
}

}  // namespace wavelode
