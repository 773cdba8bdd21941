// Byte-class scans; a vector path tests 16 or 32 bytes with one compare and
// finds the matching byte from the compare's bit mask. The AVX2 path is
// compiled for AVX2 function by function, so the rest of the program keeps
// the baseline instruction set and runs wherever the baseline does.
#include "search/ByteScan.h"

#include <cstddef>
#include <cstring>

#include "search/VectorTarget.h"

namespace wavelode {
namespace {
namespace plain {

const std::uint8_t* FindLastNonNibble(const std::uint8_t* begin, const std::uint8_t* end) {
  while (end != begin) {
    --end;
    if (*end > 15) return end;
  }
  return nullptr;
}

const std::uint8_t* FindFirstNonNibble(const std::uint8_t* begin, const std::uint8_t* end) {
  while (begin != end && *begin <= 15) ++begin;
  return begin;
}

const std::uint8_t* FindFirstNotLow(const std::uint8_t* begin, const std::uint8_t* end) {
  while (begin != end && *begin < 8) ++begin;
  return begin;
}

const std::uint8_t* FindFirstNotHigh(const std::uint8_t* begin, const std::uint8_t* end) {
  while (begin != end && (*begin & 0xF8) == 0x08) ++begin;
  return begin;
}

inline std::uint64_t Load8(const std::uint8_t* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

const std::uint8_t* FindNibbleChunk(const std::uint8_t* begin, const std::uint8_t* end) {
  for (; end - begin >= kNibbleChunkBytes; begin += kNibbleChunkStride) {
    if (((Load8(begin) | Load8(begin + 8) | Load8(begin + 16) | Load8(begin + 24)) &
         0xF0F0F0F0F0F0F0F0ull) == 0)
      break;
  }
  return begin;
}

}  // namespace plain

inline int LowestBit(unsigned mask) {
  return __builtin_ctz(mask);
}
inline int HighestBit(unsigned mask) {
  return 31 - __builtin_clz(mask);
}

#if defined(__SSE2__)
namespace sse2 {

// Bytes are compared signed: flipping the sign bit first makes the signed
// compare an unsigned one, so 128..255 count as large.
inline __m128i Unsigned(__m128i bytes) {
  return _mm_xor_si128(bytes, _mm_set1_epi8(-128));
}
inline __m128i Load(const std::uint8_t* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}
// Bit k set when byte k is above `limit` (unsigned).
inline unsigned Above(const std::uint8_t* at, int limit) {
  const __m128i bound = _mm_set1_epi8(static_cast<char>(limit ^ 0x80));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(Unsigned(Load(at)), bound)));
}
// Bit k set when byte k lies outside 8..15.
inline unsigned NotHigh(const std::uint8_t* at) {
  const __m128i masked = _mm_and_si128(Load(at), _mm_set1_epi8(static_cast<char>(0xF8)));
  const __m128i high = _mm_cmpeq_epi8(masked, _mm_set1_epi8(0x08));
  return static_cast<unsigned>(~_mm_movemask_epi8(high)) & 0xFFFFu;
}

// Long runs are taken 64 bytes per step, one branch for four compares; the
// step that hits is then looked at 16 bytes at a time.
template <typename Test>
const std::uint8_t* FirstWhere(const std::uint8_t* begin, const std::uint8_t* end, Test test) {
  for (; end - begin >= 64; begin += 64) {
    if (test(begin) | test(begin + 16) | test(begin + 32) | test(begin + 48)) break;
  }
  for (; end - begin >= 16; begin += 16) {
    if (const unsigned mask = test(begin)) return begin + LowestBit(mask);
  }
  return nullptr;
}

// The bytes past the last whole 16 from begin.
inline const std::uint8_t* Tail(const std::uint8_t* begin, const std::uint8_t* end) {
  return begin + ((end - begin) & ~std::ptrdiff_t{15});
}

const std::uint8_t* FindLastNonNibble(const std::uint8_t* begin, const std::uint8_t* end) {
  auto test = [](const std::uint8_t* at) { return Above(at, 15); };
  while (end - begin >= 64 && !(test(end - 64) | test(end - 48) | test(end - 32) | test(end - 16)))
    end -= 64;
  while (end - begin >= 16) {
    end -= 16;
    if (const unsigned mask = test(end)) return end + HighestBit(mask);
  }
  return plain::FindLastNonNibble(begin, end);
}

const std::uint8_t* FindFirstNonNibble(const std::uint8_t* begin, const std::uint8_t* end) {
  const std::uint8_t* found =
      FirstWhere(begin, end, [](const std::uint8_t* at) { return Above(at, 15); });
  return found ? found : plain::FindFirstNonNibble(Tail(begin, end), end);
}

const std::uint8_t* FindFirstNotLow(const std::uint8_t* begin, const std::uint8_t* end) {
  const std::uint8_t* found =
      FirstWhere(begin, end, [](const std::uint8_t* at) { return Above(at, 7); });
  return found ? found : plain::FindFirstNotLow(Tail(begin, end), end);
}

const std::uint8_t* FindFirstNotHigh(const std::uint8_t* begin, const std::uint8_t* end) {
  const std::uint8_t* found = FirstWhere(begin, end, NotHigh);
  return found ? found : plain::FindFirstNotHigh(Tail(begin, end), end);
}

const std::uint8_t* FindNibbleChunk(const std::uint8_t* begin, const std::uint8_t* end) {
  static_assert(kNibbleChunkBytes == 32, "two loads a chunk");
  const __m128i high = _mm_set1_epi8(static_cast<char>(0xF0));
  for (; end - begin >= kNibbleChunkBytes; begin += kNibbleChunkStride) {
    const __m128i highs = _mm_and_si128(_mm_or_si128(Load(begin), Load(begin + 16)), high);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(highs, _mm_setzero_si128())) == 0xFFFF) break;
  }
  return begin;
}

}  // namespace sse2
#endif

#if defined(WAVELODE_HAS_AVX2_PATH)
namespace avx2 {

// The helpers carry the AVX2 target themselves so that they inline into the
// scans (lambdas would not inherit it). Each scan takes 128 bytes per step,
// then 32, and leaves the last 31 or fewer to the SSE2 scan.
WAVELODE_AVX2 inline __m256i Load(const std::uint8_t* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}
// Bit k set when byte k is above `limit`: the unsigned minimum with the
// limit differs from the byte exactly then.
WAVELODE_AVX2 inline unsigned Above(const std::uint8_t* at, std::uint8_t limit) {
  const __m256i bytes = Load(at);
  const __m256i capped = _mm256_min_epu8(bytes, _mm256_set1_epi8(static_cast<char>(limit)));
  return ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(capped, bytes)));
}
WAVELODE_AVX2 inline unsigned NotHigh(const std::uint8_t* at) {
  const __m256i masked = _mm256_and_si256(Load(at), _mm256_set1_epi8(static_cast<char>(0xF8)));
  return ~static_cast<unsigned>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(masked, _mm256_set1_epi8(0x08))));
}
// Whether any of 128 bytes is above `limit`, one less than a power of two:
// exactly then the bytes ORed together have a bit above it.
WAVELODE_AVX2 inline bool AnyAbove(const std::uint8_t* at, std::uint8_t limit) {
  const __m256i any = _mm256_or_si256(_mm256_or_si256(Load(at), Load(at + 32)),
                                      _mm256_or_si256(Load(at + 64), Load(at + 96)));
  return !_mm256_testz_si256(any, _mm256_set1_epi8(static_cast<char>(~limit)));
}
// Whether any of 128 bytes lies outside 8..15: some byte lacks bit 3, or
// some byte has a bit above it.
WAVELODE_AVX2 inline bool AnyNotHigh(const std::uint8_t* at) {
  const __m256i a = Load(at), b = Load(at + 32), c = Load(at + 64), d = Load(at + 96);
  const __m256i all = _mm256_and_si256(_mm256_and_si256(a, b), _mm256_and_si256(c, d));
  const __m256i any = _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d));
  const __m256i eight = _mm256_set1_epi8(0x08);
  return !_mm256_testc_si256(all, eight) ||
         !_mm256_testz_si256(any, _mm256_set1_epi8(static_cast<char>(0xF0)));
}

// The compiler clears the upper register halves on return but not before a
// tail call; SSE code run with them dirty is about twice as slow on some
// processors, so the scans clear them before handing the tail on.
WAVELODE_AVX2 inline void LeaveAvx() {
  _mm256_zeroupper();
}

WAVELODE_AVX2 const std::uint8_t* FindLastNonNibble(const std::uint8_t* begin,
                                                    const std::uint8_t* end) {
  while (end - begin >= 128 && !AnyAbove(end - 128, 15)) end -= 128;
  while (end - begin >= 32) {
    end -= 32;
    if (const unsigned mask = Above(end, 15)) return end + HighestBit(mask);
  }
  LeaveAvx();
  return sse2::FindLastNonNibble(begin, end);
}

// The first byte above `limit`, or null when the whole steps hold none.
WAVELODE_AVX2 inline const std::uint8_t* FirstAbove(const std::uint8_t*& begin,
                                                    const std::uint8_t* end, std::uint8_t limit) {
  while (end - begin >= 128 && !AnyAbove(begin, limit)) begin += 128;
  for (; end - begin >= 32; begin += 32) {
    if (const unsigned mask = Above(begin, limit)) return begin + LowestBit(mask);
  }
  return nullptr;
}

WAVELODE_AVX2 const std::uint8_t* FindFirstNonNibble(const std::uint8_t* begin,
                                                     const std::uint8_t* end) {
  if (const std::uint8_t* found = FirstAbove(begin, end, 15)) return found;
  LeaveAvx();
  return sse2::FindFirstNonNibble(begin, end);
}

WAVELODE_AVX2 const std::uint8_t* FindFirstNotLow(const std::uint8_t* begin,
                                                  const std::uint8_t* end) {
  if (const std::uint8_t* found = FirstAbove(begin, end, 7)) return found;
  LeaveAvx();
  return sse2::FindFirstNotLow(begin, end);
}

WAVELODE_AVX2 const std::uint8_t* FindFirstNotHigh(const std::uint8_t* begin,
                                                   const std::uint8_t* end) {
  while (end - begin >= 128 && !AnyNotHigh(begin)) begin += 128;
  for (; end - begin >= 32; begin += 32) {
    if (const unsigned mask = NotHigh(begin)) return begin + LowestBit(mask);
  }
  LeaveAvx();
  return sse2::FindFirstNotHigh(begin, end);
}

// Not zero when the chunk at `at` holds nibbles only; an int, so that four
// of them are ORed without a branch between their loads.
WAVELODE_AVX2 inline int NibbleChunk(const std::uint8_t* at) {
  static_assert(kNibbleChunkBytes == 32, "one load a chunk");
  return _mm256_testz_si256(Load(at), _mm256_set1_epi8(static_cast<char>(0xF0)));
}

// Most chunks fail: four are looked at per branch, so that their loads,
// which mostly miss the cache, are under way together.
WAVELODE_AVX2 const std::uint8_t* FindNibbleChunk(const std::uint8_t* begin,
                                                  const std::uint8_t* end) {
  constexpr int kStride = kNibbleChunkStride;
  for (; end - begin >= 3 * kStride + kNibbleChunkBytes; begin += 4 * kStride) {
    if (NibbleChunk(begin) | NibbleChunk(begin + kStride) | NibbleChunk(begin + 2 * kStride) |
        NibbleChunk(begin + 3 * kStride))
      break;
  }
  for (; end - begin >= kNibbleChunkBytes; begin += kStride) {
    if (NibbleChunk(begin) != 0) break;
  }
  return begin;
}

}  // namespace avx2

// The compiler's run-time library reports AVX2 and AVX-512 only where XGETBV
// also says the system saves the wider registers on a task switch.
VectorUnit AskProcessor() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
    return VectorUnit::kAvx512;
  if (__builtin_cpu_supports("avx2")) return VectorUnit::kAvx2;
  return VectorUnit::kSse2;
}
#endif

}  // namespace

VectorUnit WidestVectorUnit() {
#if defined(WAVELODE_HAS_AVX2_PATH)
  // The processor does not change while the program runs: asked once.
  static const VectorUnit widest = AskProcessor();
  return widest;
#elif defined(__SSE2__)
  return VectorUnit::kSse2;
#else
  return VectorUnit::kNone;
#endif
}

const char* VectorUnitName(VectorUnit unit) {
  switch (unit) {
    case VectorUnit::kSse2:
      return "SSE2";
    case VectorUnit::kAvx2:
      return "AVX2";
    case VectorUnit::kAvx512:
      return "AVX-512";
    case VectorUnit::kNone:
      break;
  }
  return "plain";
}

ByteScans ScansOn(VectorUnit unit) {
  if (unit > WidestVectorUnit()) unit = WidestVectorUnit();
  switch (unit) {
#if defined(WAVELODE_HAS_AVX2_PATH)
    case VectorUnit::kAvx512:
    case VectorUnit::kAvx2:
      return {avx2::FindLastNonNibble, avx2::FindFirstNonNibble, avx2::FindFirstNotLow,
              avx2::FindFirstNotHigh, avx2::FindNibbleChunk};
#endif
#if defined(__SSE2__)
    case VectorUnit::kSse2:
      return {sse2::FindLastNonNibble, sse2::FindFirstNonNibble, sse2::FindFirstNotLow,
              sse2::FindFirstNotHigh, sse2::FindNibbleChunk};
#endif
    default:
      return {plain::FindLastNonNibble, plain::FindFirstNonNibble, plain::FindFirstNotLow,
              plain::FindFirstNotHigh, plain::FindNibbleChunk};
  }
}

}  // namespace wavelode
