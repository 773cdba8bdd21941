// Byte-class scans; the vector path tests sixteen bytes with one compare and
// finds the matching byte from the compare's bit mask.
#include "search/ByteScan.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wavelode {
namespace plain {

const std::uint8_t* FindLastNonNibble(const std::uint8_t* begin, const std::uint8_t* end) {
  while (end != begin) {
    --end;
    if (*end > 15) return end;
  }
  return nullptr;
}

const std::uint8_t* FindFirstNotLow(const std::uint8_t* begin, const std::uint8_t* end) {
  while (begin != end && *begin < 8) ++begin;
  return begin;
}

const std::uint8_t* FindFirstNotHigh(const std::uint8_t* begin, const std::uint8_t* end) {
  while (begin != end && (*begin & 0xF8) == 0x08) ++begin;
  return begin;
}

}  // namespace plain

#if defined(__SSE2__)
namespace {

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
inline int LowestBit(unsigned mask) {
  return __builtin_ctz(mask);
}
inline int HighestBit(unsigned mask) {
  return 31 - __builtin_clz(mask);
}

}  // namespace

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

const std::uint8_t* FindFirstNotLow(const std::uint8_t* begin, const std::uint8_t* end) {
  const std::uint8_t* found =
      FirstWhere(begin, end, [](const std::uint8_t* at) { return Above(at, 7); });
  return found ? found : plain::FindFirstNotLow(begin + ((end - begin) & ~std::ptrdiff_t{15}), end);
}

const std::uint8_t* FindFirstNotHigh(const std::uint8_t* begin, const std::uint8_t* end) {
  const std::uint8_t* found = FirstWhere(begin, end, NotHigh);
  return found ? found
               : plain::FindFirstNotHigh(begin + ((end - begin) & ~std::ptrdiff_t{15}), end);
}
#else
const std::uint8_t* FindLastNonNibble(const std::uint8_t* begin, const std::uint8_t* end) {
  return plain::FindLastNonNibble(begin, end);
}
const std::uint8_t* FindFirstNotLow(const std::uint8_t* begin, const std::uint8_t* end) {
  return plain::FindFirstNotLow(begin, end);
}
const std::uint8_t* FindFirstNotHigh(const std::uint8_t* begin, const std::uint8_t* end) {
  return plain::FindFirstNotHigh(begin, end);
}
#endif

}  // namespace wavelode
