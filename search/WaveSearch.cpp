// The search driver: probes the source at every offset that can still hold a
// candidate, reading it in large overlapping windows rather than block by block.
#include "search/WaveSearch.h"

#include <algorithm>
#include <memory>

#include "search/WaveBlock.h"
#include "search/WaveWindowCache.h"

namespace wavelode {
namespace {

// One read covers this many probe offsets; the extra kBlockSize - 1 bytes let
// the last of them see its whole block.
constexpr std::int64_t kWindowOffsets = 64 * 1024;

// What a search needs besides the table, allocated once per search.
struct SearchScratch {
  std::uint8_t window[kWindowOffsets + kBlockSize - 1];
  WaveWindowCache waves;
};

// Offsets and sizes take part as signed 32-bit values: the low 32 bits of the
// measured size, read as two's complement.
std::int64_t LowSigned32(std::int64_t size) {
  const std::int64_t low = size & 0xFFFFFFFF;
  return low >= (std::int64_t{1} << 31) ? low - (std::int64_t{1} << 32) : low;
}

}  // namespace

SearchOutcome SearchWaves(ByteSource& source, CandidateTable& table, SearchProgress* progress) {
  table.count = 0;
  table.current = 0;
  ClearCandidates(table);
  SearchOutcome outcome;

  // Offset 0 is probed whenever a whole block can be read there; every later
  // offset must also leave a whole block inside the measured size.
  const std::int64_t size = LowSigned32(source.Size());
  const std::int64_t lastProbe = std::max<std::int64_t>(0, size - kBlockSize);

  const auto scratch = std::make_unique<SearchScratch>();
  std::uint8_t* const window = scratch->window;
  constexpr auto kWindowBytes = static_cast<std::int64_t>(sizeof scratch->window);
  std::int64_t windowStart = 0;
  std::int64_t windowEnd = 0;  // one past the last byte held
  // Bytes from p up to here are known to be nibbles, so a probe scans only the
  // bytes that entered its block since the previous probe.
  std::int64_t nibblesEnd = 0;
  std::int64_t p = 0;

  for (;;) {
    if (p + kBlockSize > windowEnd) {
      // A window that arrives short means the data ends there, exactly where
      // a block-sized read at this offset would have come back short.
      const std::int64_t wanted = std::min(kWindowBytes, lastProbe + kBlockSize - p);
      windowStart = p;
      windowEnd =
          p + static_cast<std::int64_t>(source.ReadAt(p, window, static_cast<std::size_t>(wanted)));
      if (p + kBlockSize > windowEnd) {
        outcome.readError = source.ReadError();
        break;
      }
    }
    const std::uint8_t* block = window + (p - windowStart);

    // Backwards, so that the highest out-of-range byte is found first: every
    // offset up to it would contain it, and the next probe starts just past it.
    std::int64_t outOfRange = -1;
    for (std::int64_t i = kBlockSize - 1; p + i >= nibblesEnd && i >= 0; --i) {
      if (!IsNibble(block[i])) {
        outOfRange = i;
        break;
      }
    }
    nibblesEnd = p + kBlockSize;

    if (outOfRange >= 0) {
      p += outOfRange + 1;
    } else {
      if (scratch->waves.EveryWaveCrossesMid(p, block)) {
        const auto position = static_cast<std::int32_t>(p);
        if (progress) progress->ShowPosition(position);
        const std::int32_t score = scratch->waves.ScoreWaveBlock(p, block);
        if (score >= kAcceptScore) {
          outcome.found = true;
          InsertCandidate(table, position, score, block);
          if (++table.count >= kCandidateCapacity) break;
        }
      }
      p += 1;
    }
    if (p > lastProbe) break;
  }

  if (!outcome.readError.empty()) {
    ClearCandidates(table);
    table.count = 0;
    outcome.found = false;
  }
  if (table.count > kBrowsableCandidates) table.count = kBrowsableCandidates;
  table.current = 0;
  outcome.count = table.count;
  return outcome;
}

}  // namespace wavelode
