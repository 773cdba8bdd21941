// The one-wave results of the block tests for many wave starts at once: a
// block's crossing test and index both start from the points of its eight
// waves, and neighbouring blocks share all but one wave start, so the walk
// has them computed 32 or 64 starts at a time and sums them block by block.
#pragma once

#include <cstdint>

#include "search/ByteScan.h"
#include "search/WaveBlock.h"

namespace wavelode {

// How the 32 samples of one wave lie about the midline.
enum class WaveSide : std::uint8_t { kCrosses, kAllLow, kAllHigh };

// The side of the 32 nibbles at `wave`, as WaveCrossesMid sees them.
WaveSide SideOf(const std::uint8_t* wave);

// The most wave starts any unit's batch takes in one call.
constexpr int kMostWaveStartsPerCall = 64;
// The points of a wave that does not cross the midline: eight waves' points
// then sum to more than kSomeWaveNotCrossing exactly when all eight cross.
constexpr std::int16_t kNotCrossingPoints = -2000;
constexpr std::int32_t kSomeWaveNotCrossing = kNotCrossingPoints + 7 * 100;

// Writes points[k] for the wave at bytes + k, k = 0..startsPerCall - 1: its
// WavePoints when it crosses the midline, else kNotCrossingPoints. Reads
// bytes[0 .. startsPerCall + 30]. A wave with a byte above 15 gets some
// value, never used, and reads nothing else.
using WaveStartPointsFunction = void (*)(const std::uint8_t* bytes, std::int16_t* points);

struct WaveStartBatch {
  WaveStartPointsFunction function;
  int startsPerCall;  // 32 or 64, at most kMostWaveStartsPerCall
};

// The batch on `unit` (plain and SSE2 slide one histogram along 32 starts,
// AVX2 takes 32 starts in one pass and AVX-512 64); like ScansOn, a unit the
// processor lacks gets the widest one it has.
WaveStartBatch WaveStartPointsOn(VectorUnit unit);

// Point symmetry of one wave alone (part of WavePoints); vector code where
// the target has SSE2. plain:: is the loop over the 16 pairs.
std::int32_t SymmetryPoints(const std::uint8_t* wave);
namespace plain {
std::int32_t SymmetryPoints(const std::uint8_t* wave);
}

}  // namespace wavelode
