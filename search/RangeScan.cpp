// The range walk. Every skip in it passes over offsets whose blocks provably
// fail a test, so the blocks that reach the index are exactly those the
// offset-by-offset walk would score:
// - a non-nibble byte at b fails every block that contains it: go to b + 1;
// - wave w of block p lying all on one side of the midline, up to the first
//   byte h from there on that is not on that side, fails every block whose
//   wave w lies inside [p + 32 w, h): go to h - 31 - 32 w;
// - the repeat checks only take points away, so a block whose eight wave
//   points sum below the threshold is rejected without them.
#include "search/RangeScan.h"

#include <algorithm>
#include <cstring>

#include "search/ByteScan.h"
#include "search/WaveBlock.h"
#include "search/WaveSearch.h"

namespace wavelode {

RangeScanner::RangeScanner(std::int64_t windowOffsets, VectorUnit widestUnit)
    : windowOffsets_(std::max<std::int64_t>(1, windowOffsets)),
      scans_(ScansOn(widestUnit)),
      window_(static_cast<std::size_t>(windowOffsets_ + kBlockSize - 1)) {}

std::int32_t RangeScanner::PrunedScore(std::int32_t points, const std::uint8_t* block) {
  std::int32_t score = points;
  for (int w = 0; w + 1 < kWaveCount && score >= kAcceptScore; ++w) {
    for (int v = w + 1; v < kWaveCount; ++v) {
      if (WavesRepeat(block + w * kWaveLength, block + v * kWaveLength)) score -= kRepeatPenalty;
    }
  }
  return score;
}

void RangeScanner::Scan(ByteSource& source, std::int64_t from, std::int64_t to, int acceptLimit,
                        RangeFindings& findings) {
  findings.accepted.clear();
  // Room for all at once: growing by steps would copy the records and touch
  // fresh pages at every step; pages reserved but never filled cost nothing.
  findings.accepted.reserve(static_cast<std::size_t>(acceptLimit));
  // Kept here and stored once at the end: the findings of neighbouring
  // slices may share a cache line with these, and other threads write those.
  std::int64_t lastCrossing = -1;
  findings.endedShort = false;
  std::uint8_t* const window = window_.data();
  std::int64_t windowStart = from;
  std::int64_t windowEnd = from;  // one past the last byte held
  // Bytes from p up to here are known nibbles: a probe scans only the bytes
  // that entered its block since.
  std::int64_t nibblesEnd = from;
  // The sliding wave state holds the waves of the block probed here, so the
  // block one further needs one more wave only.
  std::int64_t coveredAt = -2;
  std::int64_t p = from;

  while (p < to) {
    if (p + kBlockSize > windowEnd) {
      // A window that arrives short means the data ends there, exactly where
      // a block-sized read at this offset would have come back short.
      const std::int64_t wanted = std::min<std::int64_t>(windowOffsets_, to - p) + kBlockSize - 1;
      windowStart = p;
      windowEnd =
          p + static_cast<std::int64_t>(source.ReadAt(p, window, static_cast<std::size_t>(wanted)));
      waves_.Forget();
      coveredAt = -2;
      if (p + kBlockSize > windowEnd) {
        findings.endedShort = true;
        break;
      }
    }
    const std::uint8_t* const block = window + (p - windowStart);
    const std::uint8_t* const held = window + (windowEnd - windowStart);

    if (nibblesEnd < p + kBlockSize) {
      const std::int64_t unknown = std::max(nibblesEnd, p);
      // Walking on by one byte brings in one byte: no scan call for it.
      const std::uint8_t* bad =
          unknown + 1 == p + kBlockSize
              ? (IsNibble(block[kBlockSize - 1]) ? nullptr : block + kBlockSize - 1)
              : scans_.findLastNonNibble(window + (unknown - windowStart), block + kBlockSize);
      if (bad) {
        // The scan saw only nibbles after the bad byte: the next probe starts
        // there and need not look at them again.
        nibblesEnd = p + kBlockSize;
        p = windowStart + (bad - window) + 1;
        continue;
      }
      nibblesEnd = p + kBlockSize;
    }

    // One new wave when the previous offset was covered, and the sum of the
    // eight waves' points answers the crossing test; else each wave is read
    // afresh, stopping at the first that fails.
    const bool sliding = coveredAt == p - 1;
    std::int32_t points = 0;
    if (sliding) {
      waves_.Cover(p, block);
      coveredAt = p;
      for (int w = 0; w < kWaveCount; ++w) points += waves_.Points(p + w * kWaveLength);
    }
    int failed = -1;
    WaveSide side = WaveSide::kCrosses;
    if (!sliding || points <= SlidingWaves::kSomeWaveNotCrossing) {
      for (int w = 0; w < kWaveCount; ++w) {
        side = sliding ? waves_.Side(p + w * kWaveLength) : SideOf(block + w * kWaveLength);
        if (side != WaveSide::kCrosses) {
          failed = w;
          break;
        }
      }
    }
    if (failed >= 0) {
      const std::uint8_t* wave = block + failed * kWaveLength;
      const std::uint8_t* other = side == WaveSide::kAllLow
                                      ? scans_.findFirstNotLow(wave + kWaveLength, held)
                                      : scans_.findFirstNotHigh(wave + kWaveLength, held);
      const std::int64_t otherAt = windowStart + (other - window);
      // Everything before the other side's first byte is a nibble as well.
      nibblesEnd = std::max(nibblesEnd, otherAt);
      p = std::max(p + 1, otherAt - (kWaveLength - 1) - failed * kWaveLength);
      continue;
    }

    if (!sliding) {
      waves_.Cover(p, block);
      coveredAt = p;
      for (int w = 0; w < kWaveCount; ++w) points += waves_.Points(p + w * kWaveLength);
    }
    lastCrossing = p;
    const std::int32_t score = points < kAcceptScore ? points : PrunedScore(points, block);
    if (score >= kAcceptScore) {
      Candidate& accepted = findings.accepted.emplace_back();
      accepted.position = static_cast<std::int32_t>(p);
      accepted.score = score;
      std::memcpy(accepted.samples.data(), block, kBlockSize);
      if (static_cast<int>(findings.accepted.size()) >= acceptLimit) break;
    }
    ++p;
  }
  findings.lastCrossing = lastCrossing;
}

}  // namespace wavelode
