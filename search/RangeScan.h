// One pass of the search over a range of probe offsets: reads the range in
// windows (unpacking them first in the packed layouts), tests every block
// that can hold a candidate and keeps the accepted ones in offset order.
// Several scanners can work on neighbouring ranges at once; the walk merges
// their findings in range order.
#pragma once

#include <cstdint>
#include <vector>

#include "search/ByteScan.h"
#include "search/ByteSource.h"
#include "search/WaveLayout.h"
#include "search/WaveStartPoints.h"

namespace wavelode {

struct AcceptedAt {
  std::int32_t position;  // of the block's first source byte
  std::int32_t score;
};

// Source bytes from `position` on, held in RangeFindings::raw from `at` on.
struct RawStretch {
  std::int64_t position;
  std::size_t at;
};

// A cache line to itself: scanners on other threads fill the neighbours.
// Blocks are kept as the source bytes they were read from, not as samples:
// neighbouring accepted blocks share all but one byte, so a range in which
// every block is accepted holds about one byte per block, not 256.
struct alignas(64) RangeFindings {
  // In offset order; at most the scan's acceptLimit.
  std::vector<AcceptedAt> accepted;
  // The bytes of every accepted block: stretches in offset order, each
  // holding one or more accepted blocks whole, none touching the next.
  std::vector<RawStretch> stretches;
  std::vector<std::uint8_t> raw;
  // The last block that passed the crossing test, -1 when none did.
  std::int64_t lastCrossing = -1;
  // A read came back short: the data ends in this range (or a read failed),
  // so no later range holds anything the walk would reach.
  bool endedShort = false;
};

// A cache line of its own: scanners on other threads sit next to it.
class alignas(64) RangeScanner {
 public:
  // Each read covers up to `windowOffsets` (>= 1) probe offsets; the byte
  // scans use vector units up to `widestUnit`, as far as the processor has
  // them. Blocks are stored in the source as `layout` says.
  RangeScanner(std::int64_t windowOffsets, VectorUnit widestUnit, WaveLayout layout);
  // window_ points into buffer_: a copy would share its source's window.
  RangeScanner(const RangeScanner&) = delete;
  RangeScanner& operator=(const RangeScanner&) = delete;

  // Probes the offsets from..to-1 of `source` in increasing order, exactly as
  // a walk of one block-sized read per offset would: a block counts when its
  // read is whole and all of its bytes are nibbles (packed bytes always
  // are), it crosses and it scores kAcceptScore or more. Stops early at the end of the data or at
  // the `acceptLimit`-th acceptance (1 or more: the room left in the table). ReadAt is the only
  // call made on `source`, so scanners on one source may run at once when its ReadAt can.
  void Scan(ByteSource& source, std::int64_t from, std::int64_t to, int acceptLimit,
            RangeFindings& findings);

 private:
  struct NibbleRun {
    const std::uint8_t* start;     // no block before it is all nibbles
    const std::uint8_t* knownEnd;  // bytes from start up to here are nibbles
  };
  // The first block from `from` on whose bytes are all nibbles, with
  // knownEnd one block further; or, where the window (ending at `held`) does
  // not hold that much, the first place such a block may start.
  NibbleRun FindNibbleRun(const std::uint8_t* from, const std::uint8_t* held) const;
  // Whether the 32 bytes at `chunk` are all nibbles.
  bool ChunkOfNibbles(const std::uint8_t* chunk) const;

  // Makes the points of the waves starting at from..through-1 available at
  // points_[x - pointsBase_]; `window` holds the source from windowStart.
  void CoverWaveStarts(std::int64_t from, std::int64_t through, const std::uint8_t* window,
                       std::int64_t windowStart);

  // The index of a crossing block from its waves' points: the repeat checks
  // may stop once it is below kAcceptScore, so only an accepted score is exact.
  using ScoreFunction = std::int32_t (*)(std::int32_t points, const std::uint8_t* block);
  static std::int32_t PrunedScore(std::int32_t points, const std::uint8_t* block);

  // The steps of Scan, each on the walk's state. ReadWindow reads the window
  // on from the probe offset; false: the data ends before that block does.
  // SkipNonNibbles and SkipOneSidedWave move the walk past blocks that fail
  // the nibble or the crossing test (true when they moved it); from a block
  // that crosses, TakeCrossingStretch scores it and its neighbours.
  struct Walk;
  bool ReadWindow(ByteSource& source, Walk& walk);
  bool SkipNonNibbles(Walk& walk) const;
  bool SkipOneSidedWave(Walk& walk) const;
  void TakeCrossingStretch(Walk& walk, RangeFindings& findings);

  // Keeps the `blockBytes` source bytes of the accepted block at `position`.
  static void KeepBytes(std::int64_t position, const std::uint8_t* bytes, std::int64_t blockBytes,
                        RangeFindings& findings);

  std::int64_t windowOffsets_;
  WaveLayout layout_;
  // Packed layouts: source bytes per sample byte (2), else 1.
  int scale_;
  ByteScans scans_;
  WaveStartBatch waveStarts_;
  ScoreFunction score_;
  std::vector<std::uint8_t> buffer_;
  std::uint8_t* window_;  // in buffer_, on a page boundary; samples, one per byte
  // Packed layouts: the source bytes the window was unpacked from.
  std::vector<std::uint8_t> packed_;
  // Points of the wave starts pointsBase_ .. pointsEnd_ - 1 in this window.
  static constexpr int kPointsCapacity = 1024;
  std::int16_t points_[kPointsCapacity] = {};
  std::int64_t pointsBase_ = -1;
  std::int64_t pointsEnd_ = -1;
};

}  // namespace wavelode
