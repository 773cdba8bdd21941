// Wave points for many wave starts at a time. The plain batch slides a level
// histogram, a low-sample count and a sample total along the bytes and takes
// each start's point symmetry afresh (every one of its pairs changes when the
// wave moves). The AVX2 and AVX-512 batches give each start a byte lane (32
// and 64 of them) and walk the 16 sample pairs once for all lanes: pair sums
// give symmetry and total, and one bit per level seen gives variety and the
// crossing test.
#include "search/WaveStartPoints.h"

#include <algorithm>
#include <cstring>

#include "search/VectorTarget.h"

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
#else
namespace {
inline std::int32_t VectorSymmetryPoints(const std::uint8_t* wave) {
  return plain::SymmetryPoints(wave);
}
}  // namespace
#endif

std::int32_t SymmetryPoints(const std::uint8_t* wave) {
  return VectorSymmetryPoints(wave);
}

WaveSide SideOf(const std::uint8_t* wave) {
  // Bit 3 of a nibble is set exactly for samples >= 8.
  std::uint64_t q[4];
  std::memcpy(q, wave, sizeof q);
  constexpr std::uint64_t kHighBits = 0x0808080808080808ull;
  if (((q[0] | q[1] | q[2] | q[3]) & kHighBits) == 0) return WaveSide::kAllLow;
  if ((q[0] & q[1] & q[2] & q[3] & kHighBits) == kHighBits) return WaveSide::kAllHigh;
  return WaveSide::kCrosses;
}

namespace {

// The masks keep indexes in range for bytes above 15.
class SlidingHistogram {
 public:
  explicit SlidingHistogram(const std::uint8_t* wave) {
    for (int j = 0; j < kWaveLength; ++j) Enter(wave[j]);
  }
  void Slide(std::uint8_t leaving, std::uint8_t entering) {
    levels_ -= --counts_[leaving & 0x0F] == 0;
    low_ -= leaving < kLowestHigh;
    total_ -= leaving & 0x0F;
    Enter(entering);
  }
  std::int16_t Points(const std::uint8_t* wave) const {
    if (low_ == 0 || low_ == kWaveLength) return kNotCrossingPoints;
    return static_cast<std::int16_t>(2 * levels_ + kBalance.points[total_] +
                                     VectorSymmetryPoints(wave));
  }

 private:
  void Enter(std::uint8_t sample) {
    levels_ += counts_[sample & 0x0F]++ == 0;
    low_ += sample < kLowestHigh;
    total_ += sample & 0x0F;
  }

  std::uint8_t counts_[16] = {};
  int levels_ = 0;  // distinct values among the 32 samples
  int low_ = 0;     // samples 0..7
  int total_ = 0;
};

constexpr int kSlidingStarts = 32;

void SlidingBatch(const std::uint8_t* bytes, std::int16_t* points) {
  SlidingHistogram wave(bytes);
  points[0] = wave.Points(bytes);
  for (int k = 1; k < kSlidingStarts; ++k) {
    wave.Slide(bytes[k - 1], bytes[k + kWaveLength - 1]);
    points[k] = wave.Points(bytes + k);
  }
}

#if defined(WAVELODE_HAS_AVX2_PATH)
// Look-up tables of 16 bytes for the lane-per-start batches.
// Pair points + 4, by the pair sum's distance from 15.
constexpr std::int8_t kPairPoints[16] = {8, 6, 5, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 2, 0};
constexpr std::int8_t kLowLevelBit[16] = {1, 2, 4, 8, 16, 32, 64, -128};
constexpr std::int8_t kHighLevelBit[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32, 64, -128};
constexpr std::int8_t kBitsPerNibble[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
// The total of 32 samples for which a wave is balanced: half of 32 * 15.
constexpr int kBalancedTotal = kWaveLength * 15 / 2;

namespace avx2 {

constexpr int kStarts = 32;

// Both 128-bit halves of a table for _mm256_shuffle_epi8, which looks up
// within each half by the low four bits of the index.
WAVELODE_AVX2 inline __m256i Table(const std::int8_t (&entries)[16]) {
  const __m128i half = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries));
  return _mm256_broadcastsi128_si256(half);
}

WAVELODE_AVX2 inline __m256i CountBits(__m256i bytes, __m256i bitsPerNibble) {
  const __m256i low4 = _mm256_set1_epi8(0x0F);
  return _mm256_add_epi8(
      _mm256_shuffle_epi8(bitsPerNibble, _mm256_and_si256(bytes, low4)),
      _mm256_shuffle_epi8(bitsPerNibble, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), low4)));
}

WAVELODE_AVX2 inline __m128i Half(__m256i bytes, int half) {
  return half ? _mm256_extracti128_si256(bytes, 1) : _mm256_castsi256_si128(bytes);
}
// The 16 unsigned bytes of one half as 16-bit lanes.
WAVELODE_AVX2 inline __m256i Widen(__m256i bytes, int half) {
  return _mm256_cvtepu8_epi16(Half(bytes, half));
}

// Lane k is wave start k: its pair j is bytes[k + j] and bytes[k + 31 - j].
WAVELODE_AVX2 void Batch(const std::uint8_t* bytes, std::int16_t* points) {
  const __m256i pairPoints = Table(kPairPoints);
  const __m256i lowLevelBit = Table(kLowLevelBit);
  const __m256i highLevelBit = Table(kHighLevelBit);
  const __m256i fifteen = _mm256_set1_epi8(15);
  // Byte sums: symmetry at most 16 * 8, each half of the total 8 * 30.
  __m256i symmetry = _mm256_setzero_si256();
  __m256i frontTotal = _mm256_setzero_si256();
  __m256i backTotal = _mm256_setzero_si256();
  __m256i lowSeen = _mm256_setzero_si256();
  __m256i highSeen = _mm256_setzero_si256();
  for (int j = 0; j < kWaveLength / 2; ++j) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + j));
    const __m256i b =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + kWaveLength - 1 - j));
    const __m256i sum = _mm256_add_epi8(a, b);
    const __m256i distance =
        _mm256_or_si256(_mm256_subs_epu8(sum, fifteen), _mm256_subs_epu8(fifteen, sum));
    symmetry = _mm256_add_epi8(symmetry, _mm256_shuffle_epi8(pairPoints, distance));
    if (j < kWaveLength / 4) {
      frontTotal = _mm256_add_epi8(frontTotal, sum);
    } else {
      backTotal = _mm256_add_epi8(backTotal, sum);
    }
    lowSeen = _mm256_or_si256(lowSeen, _mm256_or_si256(_mm256_shuffle_epi8(lowLevelBit, a),
                                                       _mm256_shuffle_epi8(lowLevelBit, b)));
    highSeen = _mm256_or_si256(highSeen, _mm256_or_si256(_mm256_shuffle_epi8(highLevelBit, a),
                                                         _mm256_shuffle_epi8(highLevelBit, b)));
  }
  const __m256i bitsPerNibble = Table(kBitsPerNibble);
  const __m256i levels =
      _mm256_add_epi8(CountBits(lowSeen, bitsPerNibble), CountBits(highSeen, bitsPerNibble));
  const __m256i zero = _mm256_setzero_si256();
  // A wave crosses when it has a level on each side.
  const __m256i oneSided =
      _mm256_or_si256(_mm256_cmpeq_epi8(lowSeen, zero), _mm256_cmpeq_epi8(highSeen, zero));

  const __m256i notCrossing = _mm256_set1_epi16(kNotCrossingPoints);
  for (int half = 0; half < 2; ++half) {
    const __m256i total = _mm256_add_epi16(Widen(frontTotal, half), Widen(backTotal, half));
    const __m256i imbalance =
        _mm256_abs_epi16(_mm256_sub_epi16(total, _mm256_set1_epi16(kBalancedTotal)));
    const __m256i balance = _mm256_or_si256(
        _mm256_and_si256(_mm256_cmpgt_epi16(_mm256_set1_epi16(5), imbalance), _mm256_set1_epi16(4)),
        _mm256_and_si256(_mm256_cmpgt_epi16(imbalance, _mm256_set1_epi16(10)),
                         _mm256_set1_epi16(-4)));
    const __m256i variety = _mm256_slli_epi16(Widen(levels, half), 1);
    const __m256i wavePoints = _mm256_add_epi16(
        _mm256_add_epi16(variety, balance),
        _mm256_sub_epi16(Widen(symmetry, half), _mm256_set1_epi16(4 * kWaveLength / 2)));
    const __m256i fails = _mm256_cvtepi8_epi16(Half(oneSided, half));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(points + 16 * half),
                        _mm256_blendv_epi8(wavePoints, notCrossing, fails));
  }
}

}  // namespace avx2
#endif

#if defined(WAVELODE_HAS_AVX512_PATH)
namespace avx512 {

constexpr int kStarts = 64;
static_assert(kStarts <= kMostWaveStartsPerCall);

// The table in all four 128-bit quarters: _mm512_shuffle_epi8 looks up
// within each quarter.
WAVELODE_AVX512 inline __m512i Table(const std::int8_t (&entries)[16]) {
  return _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(entries)));
}

WAVELODE_AVX512 inline __m512i CountBits(__m512i bytes, __m512i bitsPerNibble) {
  const __m512i low4 = _mm512_set1_epi8(0x0F);
  return _mm512_add_epi8(
      _mm512_shuffle_epi8(bitsPerNibble, _mm512_and_si512(bytes, low4)),
      _mm512_shuffle_epi8(bitsPerNibble, _mm512_and_si512(_mm512_srli_epi16(bytes, 4), low4)));
}

// The 32 unsigned bytes of one half as 16-bit lanes.
WAVELODE_AVX512 inline __m512i Widen(__m512i bytes, int half) {
  return _mm512_cvtepu8_epi16(half ? _mm512_extracti64x4_epi64(bytes, 1)
                                   : _mm512_castsi512_si256(bytes));
}

// avx2::Batch on 64 lanes; compare masks take the place of blends. Written
// out again rather than shared through a template: intrinsics inline only
// into functions built for their unit, so one body cannot serve both.
WAVELODE_AVX512 void Batch(const std::uint8_t* bytes, std::int16_t* points) {
  const __m512i pairPoints = Table(kPairPoints);
  const __m512i lowLevelBit = Table(kLowLevelBit);
  const __m512i highLevelBit = Table(kHighLevelBit);
  const __m512i fifteen = _mm512_set1_epi8(15);
  __m512i symmetry = _mm512_setzero_si512();
  __m512i frontTotal = _mm512_setzero_si512();
  __m512i backTotal = _mm512_setzero_si512();
  __m512i lowSeen = _mm512_setzero_si512();
  __m512i highSeen = _mm512_setzero_si512();
  for (int j = 0; j < kWaveLength / 2; ++j) {
    const __m512i a = _mm512_loadu_si512(bytes + j);
    const __m512i b = _mm512_loadu_si512(bytes + kWaveLength - 1 - j);
    const __m512i sum = _mm512_add_epi8(a, b);
    const __m512i distance =
        _mm512_or_si512(_mm512_subs_epu8(sum, fifteen), _mm512_subs_epu8(fifteen, sum));
    symmetry = _mm512_add_epi8(symmetry, _mm512_shuffle_epi8(pairPoints, distance));
    if (j < kWaveLength / 4) {
      frontTotal = _mm512_add_epi8(frontTotal, sum);
    } else {
      backTotal = _mm512_add_epi8(backTotal, sum);
    }
    lowSeen = _mm512_or_si512(lowSeen, _mm512_or_si512(_mm512_shuffle_epi8(lowLevelBit, a),
                                                       _mm512_shuffle_epi8(lowLevelBit, b)));
    highSeen = _mm512_or_si512(highSeen, _mm512_or_si512(_mm512_shuffle_epi8(highLevelBit, a),
                                                         _mm512_shuffle_epi8(highLevelBit, b)));
  }
  const __m512i bitsPerNibble = Table(kBitsPerNibble);
  const __m512i levels =
      _mm512_add_epi8(CountBits(lowSeen, bitsPerNibble), CountBits(highSeen, bitsPerNibble));
  const __mmask64 oneSided =
      _mm512_testn_epi8_mask(lowSeen, lowSeen) | _mm512_testn_epi8_mask(highSeen, highSeen);

  const __m512i notCrossing = _mm512_set1_epi16(kNotCrossingPoints);
  for (int half = 0; half < 2; ++half) {
    const __m512i total = _mm512_add_epi16(Widen(frontTotal, half), Widen(backTotal, half));
    const __m512i imbalance =
        _mm512_abs_epi16(_mm512_sub_epi16(total, _mm512_set1_epi16(kBalancedTotal)));
    const __m512i balance = _mm512_mask_mov_epi16(
        _mm512_maskz_mov_epi16(_mm512_cmplt_epi16_mask(imbalance, _mm512_set1_epi16(5)),
                               _mm512_set1_epi16(4)),
        _mm512_cmpgt_epi16_mask(imbalance, _mm512_set1_epi16(10)), _mm512_set1_epi16(-4));
    const __m512i variety = _mm512_slli_epi16(Widen(levels, half), 1);
    const __m512i wavePoints = _mm512_add_epi16(
        _mm512_add_epi16(variety, balance),
        _mm512_sub_epi16(Widen(symmetry, half), _mm512_set1_epi16(4 * kWaveLength / 2)));
    const __mmask32 fails = static_cast<__mmask32>(oneSided >> (32 * half));
    _mm512_storeu_si512(points + 32 * half,
                        _mm512_mask_blend_epi16(fails, wavePoints, notCrossing));
  }
}

}  // namespace avx512
#endif

}  // namespace

WaveStartBatch WaveStartPointsOn(VectorUnit unit) {
  const VectorUnit usable = std::min(unit, WidestVectorUnit());
#if defined(WAVELODE_HAS_AVX512_PATH)
  if (usable >= VectorUnit::kAvx512) return {avx512::Batch, avx512::kStarts};
#endif
#if defined(WAVELODE_HAS_AVX2_PATH)
  if (usable >= VectorUnit::kAvx2) return {avx2::Batch, avx2::kStarts};
#endif
  (void)usable;
  return {SlidingBatch, kSlidingStarts};
}

}  // namespace wavelode
