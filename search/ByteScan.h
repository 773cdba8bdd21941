// Scans over runs of source bytes for the first or last byte of a class (the
// nibble test and the crossing test's skips) and for chunks of nibbles spaced
// a block's whole chunks apart, on the widest vector unit the
// processor has (16 bytes a step with SSE2, 32 with AVX2; AVX-512 keeps the
// AVX2 scans), byte by byte otherwise. Every unit's path is built where the
// compiler can build it and can be picked by hand, so each is tested against
// the plain one.
#pragma once

#include <cstdint>

namespace wavelode {

// Vector units the search can use, narrowest first.
enum class VectorUnit : std::uint8_t { kNone, kSse2, kAvx2, kAvx512 };

// The widest unit that this build has code for and this processor runs.
VectorUnit WidestVectorUnit();
// "plain", "SSE2", "AVX2" or "AVX-512".
const char* VectorUnitName(VectorUnit unit);

using ByteScanFunction = const std::uint8_t* (*)(const std::uint8_t* begin,
                                                 const std::uint8_t* end);

// The chunks findNibbleChunk looks at: every run of 256 bytes holds seven
// whole 32-byte chunks of any grid of them, so looking at one in seven finds
// every run of nibbles that long.
constexpr int kNibbleChunkBytes = 32;
constexpr int kNibbleChunkStride = 7 * kNibbleChunkBytes;

// One unit's scans:
// - findLastNonNibble: the last byte in [begin, end) above 15, or nullptr
//   when all are nibbles;
// - findFirstNonNibble: the first byte in [begin, end) above 15, or end;
// - findFirstNotLow: the first byte in [begin, end) of 8 or more (a high
//   sample or a non-nibble), or end;
// - findFirstNotHigh: the first byte in [begin, end) that is not a high
//   sample 8..15, or end;
// - findNibbleChunk: of the kNibbleChunkBytes-byte chunks that start at
//   begin, begin + kNibbleChunkStride, begin + 2 kNibbleChunkStride and so
//   on, the first that ends at or before end and holds nibbles only; when
//   none does, the first that does not end at or before end.
struct ByteScans {
  ByteScanFunction findLastNonNibble;
  ByteScanFunction findFirstNonNibble;
  ByteScanFunction findFirstNotLow;
  ByteScanFunction findFirstNotHigh;
  ByteScanFunction findNibbleChunk;
};

// The scans on `unit`; a unit wider than WidestVectorUnit() gets the widest
// one's, so the result is always safe to run.
ByteScans ScansOn(VectorUnit unit);

}  // namespace wavelode
