// The range walk. Every skip in it passes over offsets whose blocks provably
// fail a test, so the blocks that reach the index are exactly those the
// offset-by-offset walk would score:
// - a non-nibble byte at b fails every block that contains it: go to b + 1,
//   and from there look at one 32-byte chunk in seven for one of nibbles
//   only (findNibbleChunk), since every block of nibbles holds seven whole
//   chunks in a row;
// - wave w of block p lying all on one side of the midline, up to the first
//   byte h from there on that is not on that side, fails every block whose
//   wave w lies inside [p + 32 w, h): go to h - 31 - 32 w;
// - the repeat checks only take points away, so a block whose eight wave
//   points sum below the threshold is rejected without them.
// A block that crosses starts a stretch of neighbours taken 32 at a time:
// their wave points come in batches and their sums answer the crossing test
// and the threshold at once, until a batch ends on a block that fails.
#include "search/RangeScan.h"

#include <algorithm>
#include <cstring>

#include "search/BlockSums.h"
#include "search/ByteScan.h"
#include "search/WaveBlock.h"
#include "search/VectorTarget.h"

namespace wavelode {
namespace {

constexpr int kChunk = kNibbleChunkBytes;
// Whole chunks of a fixed grid that any run of kBlockSize bytes holds.
constexpr int kChunksInBlock = kBlockSize / kChunk - 1;
static_assert(kChunksInBlock * kChunk == kNibbleChunkStride,
              "the chunk look steps over a block's whole chunks");
// A stretch's last batch call begins at or before the last wave start it
// needs, whose bytes the window holds, and reads up to one call's starts
// less one past that wave's end.
constexpr int kWindowSlack = kMostWaveStartsPerCall - 1;
constexpr std::int64_t kPage = 4096;

inline int HighestBit(std::uint32_t mask) {
  return 31 - __builtin_clz(mask);
}

#if defined(WAVELODE_HAS_AVX2_PATH)
// All 28 repeat checks at once, each one compare of two 32-sample waves and
// a count of the equal lanes: where every block is accepted, these checks
// are most of the work.
__attribute__((target("avx2,popcnt"))) std::int32_t Avx2Score(std::int32_t points,
                                                              const std::uint8_t* block) {
  constexpr int kRepeatLimit = 16;  // more equal positions than this: a repeat
  __m256i waves[kWaveCount];
  for (int w = 0; w < kWaveCount; ++w)
    waves[w] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + w * kWaveLength));
  int repeats = 0;
  for (int w = 0; w + 1 < kWaveCount; ++w) {
    for (int v = w + 1; v < kWaveCount; ++v) {
      const auto equal =
          static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(waves[w], waves[v])));
      repeats += __builtin_popcount(equal) > kRepeatLimit;
    }
  }
  return points - kRepeatPenalty * repeats;
}
#endif

}  // namespace

RangeScanner::RangeScanner(std::int64_t windowOffsets, VectorUnit widestUnit, WaveLayout layout)
    : windowOffsets_(std::max<std::int64_t>(1, windowOffsets)),
      layout_(layout),
      scale_(kBlockSize / LayoutBlockBytes(layout)),
      scans_(ScansOn(widestUnit)),
      waveStarts_(WaveStartPointsOn(widestUnit)),
#if defined(WAVELODE_HAS_AVX2_PATH)
      score_(std::min(widestUnit, WidestVectorUnit()) >= VectorUnit::kAvx2 ? Avx2Score
                                                                           : PrunedScore),
#else
      score_(PrunedScore),
#endif
      buffer_(static_cast<std::size_t>(
          kPage + scale_ * (kPage - 1 + windowOffsets_ + LayoutBlockBytes(layout) - 1) +
          kWindowSlack)),
      window_(buffer_.data() + (kPage - reinterpret_cast<std::uintptr_t>(buffer_.data()) % kPage)),
      packed_(scale_ == 1 ? 0
                          : static_cast<std::size_t>(kPage - 1 + windowOffsets_ +
                                                     LayoutBlockBytes(layout) - 1)) {
}

std::int32_t RangeScanner::PrunedScore(std::int32_t points, const std::uint8_t* block) {
  std::int32_t score = points;
  for (int w = 0; w + 1 < kWaveCount && score >= kAcceptScore; ++w) {
    for (int v = w + 1; v < kWaveCount; ++v) {
      if (WavesRepeat(block + w * kWaveLength, block + v * kWaveLength)) score -= kRepeatPenalty;
    }
  }
  return score;
}

void RangeScanner::KeepBytes(std::int64_t position, const std::uint8_t* bytes,
                             std::int64_t blockBytes, RangeFindings& findings) {
  std::vector<std::uint8_t>& raw = findings.raw;
  if (!findings.stretches.empty()) {
    const RawStretch& last = findings.stretches.back();
    const std::int64_t end = last.position + static_cast<std::int64_t>(raw.size() - last.at);
    if (position <= end) {
      raw.insert(raw.end(), bytes + (end - position), bytes + blockBytes);
      return;
    }
  }
  findings.stretches.push_back({position, raw.size()});
  raw.insert(raw.end(), bytes, bytes + blockBytes);
}

bool RangeScanner::ChunkOfNibbles(const std::uint8_t* chunk) const {
  return scans_.findNibbleChunk(chunk, chunk + kChunk) == chunk;
}

RangeScanner::NibbleRun RangeScanner::FindNibbleRun(const std::uint8_t* from,
                                                    const std::uint8_t* held) const {
  const std::uint8_t* const window = window_;
  for (;;) {
    const std::uint8_t* chunk = window + ((from - window + kChunk - 1) / kChunk) * kChunk;
    const std::uint8_t* first = chunk;  // of the chunks of nibbles in a row around it
    for (;; chunk += kChunksInBlock * kChunk) {
      chunk = scans_.findNibbleChunk(chunk, held);
      if (held - chunk < kChunk) break;
      // A block of nibbles holds this chunk among seven whole ones in a row.
      const std::uint8_t* last = chunk;
      first = chunk;
      while (last - first < (kChunksInBlock - 1) * kChunk && held - last >= 2 * kChunk &&
             ChunkOfNibbles(last + kChunk))
        last += kChunk;
      while (last - first < (kChunksInBlock - 1) * kChunk && first - from >= kChunk &&
             ChunkOfNibbles(first - kChunk))
        first -= kChunk;
      if (last - first == (kChunksInBlock - 1) * kChunk) break;
    }
    if (held - chunk < kChunk) {
      // Every block that ends inside the window holds a chunk looked at.
      const std::uint8_t* const past = std::max(from, held - (kBlockSize - 1));
      return {past, past};
    }
    const std::uint8_t* const bad = scans_.findLastNonNibble(from, first);
    const std::uint8_t* const start = bad ? bad + 1 : from;
    const std::uint8_t* const limit = std::min(held, start + kBlockSize);
    const std::uint8_t* const end = scans_.findFirstNonNibble(first, limit);
    if (end == limit) return {start, end};
    from = end + 1;
  }
}

void RangeScanner::CoverWaveStarts(std::int64_t from, std::int64_t through,
                                   const std::uint8_t* window, std::int64_t windowStart) {
  if (from < pointsBase_ || from > pointsEnd_) pointsBase_ = pointsEnd_ = from;
  // The last call starts before `through` and writes a whole call's points.
  if (through + waveStarts_.startsPerCall - pointsBase_ > kPointsCapacity) {
    // Starts before `from` are done with: the walk only moves on.
    std::memmove(points_, points_ + (from - pointsBase_),
                 static_cast<std::size_t>(pointsEnd_ - from) * sizeof points_[0]);
    pointsBase_ = from;
  }
  for (; pointsEnd_ < through; pointsEnd_ += waveStarts_.startsPerCall) {
    waveStarts_.function(window + (pointsEnd_ - windowStart), points_ + (pointsEnd_ - pointsBase_));
  }
}

// Where one Scan has come, in samples (one per byte of the window): in the
// packed layouts probe offset q is sample 2q, and only even samples are
// probed. The steps below move `p` on and the window along.
struct RangeScanner::Walk {
  int scale;
  std::int64_t blockBytes;
  std::uint32_t probed;  // the bits of a batch that are probe offsets
  std::int64_t to;       // in source offsets
  std::int64_t end;      // one past the last sample probed
  int acceptLimit;
  std::int64_t windowStart;
  std::int64_t windowEnd;  // one past the last sample held
  std::int64_t readStart;  // the source offset of the window's first byte
  // Samples from p up to here are known nibbles: a probe scans only the
  // samples that entered its block since.
  std::int64_t nibblesEnd;
  std::int64_t p;
  // Kept here and stored once at the end: the findings of neighbouring
  // slices may share a cache line with these, and other threads write those.
  std::int64_t lastCrossing = -1;
  bool full = false;  // the acceptLimit-th block was accepted
};

void RangeScanner::Scan(ByteSource& source, std::int64_t from, std::int64_t to, int acceptLimit,
                        RangeFindings& findings) {
  Walk walk;
  walk.scale = scale_;
  walk.blockBytes = kBlockSize / scale_;
  walk.probed = scale_ == 1 ? ~0u : 0x55555555u;
  walk.to = to;
  walk.end = to * scale_ - (scale_ - 1);
  walk.acceptLimit = acceptLimit;
  walk.windowStart = walk.windowEnd = walk.nibblesEnd = walk.p = from * scale_;
  walk.readStart = from;

  findings.accepted.clear();
  findings.stretches.clear();
  findings.raw.clear();
  // Room for all at once: growing by steps would copy the records and touch
  // fresh pages at every step; pages reserved but never filled cost nothing.
  const std::int64_t most = std::min<std::int64_t>(acceptLimit, to - from);
  findings.accepted.reserve(static_cast<std::size_t>(most));
  findings.raw.reserve(
      static_cast<std::size_t>(std::min(most * walk.blockBytes, to - from + walk.blockBytes)));
  findings.endedShort = false;

  while (walk.p < walk.end && !walk.full) {
    if (walk.p + kBlockSize > walk.windowEnd && !ReadWindow(source, walk)) {
      findings.endedShort = true;
      break;
    }
    if (SkipNonNibbles(walk) || SkipOneSidedWave(walk)) continue;
    TakeCrossingStretch(walk, findings);
  }
  findings.lastCrossing = walk.lastCrossing;
}

inline bool RangeScanner::ReadWindow(ByteSource& source, Walk& walk) {
  // A window that arrives short means the data ends there, exactly where
  // a block-sized read at this offset would have come back short.
  // Reads start on a page boundary of the source, so that the system
  // copies whole pages to whole pages.
  const int scale = walk.scale;
  const std::int64_t at = walk.p / scale;
  walk.readStart = at - at % kPage;
  const std::int64_t wanted = at - walk.readStart +
                              std::min<std::int64_t>(windowOffsets_, walk.to - at) +
                              walk.blockBytes - 1;
  std::uint8_t* const into = scale == 1 ? window_ : packed_.data();
  const auto got = static_cast<std::int64_t>(
      source.ReadAt(walk.readStart, into, static_cast<std::size_t>(wanted)));
  if (scale != 1) UnpackBytes(layout_, into, static_cast<std::size_t>(got), window_);
  walk.windowStart = walk.readStart * scale;
  walk.windowEnd = (walk.readStart + got) * scale;
  // Unpacked samples are nibbles, all of them.
  if (scale != 1) walk.nibblesEnd = walk.windowEnd;
  pointsBase_ = pointsEnd_ = -1;
  return walk.p + kBlockSize <= walk.windowEnd;
}

inline bool RangeScanner::SkipNonNibbles(Walk& walk) const {
  if (walk.nibblesEnd >= walk.p + kBlockSize) return false;
  const std::uint8_t* const window = window_;
  const std::int64_t unknown = std::max(walk.nibblesEnd, walk.p);
  const std::uint8_t* bad = scans_.findLastNonNibble(
      window + (unknown - walk.windowStart), window + (walk.p + kBlockSize - walk.windowStart));
  if (!bad) {
    walk.nibblesEnd = walk.p + kBlockSize;
    return false;
  }
  const NibbleRun next = FindNibbleRun(bad + 1, window + (walk.windowEnd - walk.windowStart));
  walk.p = walk.windowStart + (next.start - window);
  walk.nibblesEnd = walk.windowStart + (next.knownEnd - window);
  return true;
}

inline bool RangeScanner::SkipOneSidedWave(Walk& walk) const {
  // The crossing test wave by wave: a wave on one side tells how far the
  // blocks after this one fail as well.
  const std::uint8_t* const window = window_;
  const std::uint8_t* const block = window + (walk.p - walk.windowStart);
  int failed = -1;
  WaveSide side = WaveSide::kCrosses;
  for (int w = 0; w < kWaveCount && failed < 0; ++w) {
    side = SideOf(block + w * kWaveLength);
    if (side != WaveSide::kCrosses) failed = w;
  }
  if (failed < 0) return false;
  const std::uint8_t* const held = window + (walk.windowEnd - walk.windowStart);
  const std::uint8_t* wave = block + failed * kWaveLength;
  const std::uint8_t* other = side == WaveSide::kAllLow
                                  ? scans_.findFirstNotLow(wave + kWaveLength, held)
                                  : scans_.findFirstNotHigh(wave + kWaveLength, held);
  const std::int64_t otherAt = walk.windowStart + (other - window);
  // Everything before the other side's first byte is a nibble as well.
  walk.nibblesEnd = std::max(walk.nibblesEnd, otherAt);
  const int scale = walk.scale;
  const std::int64_t next =
      std::max(walk.p + scale, otherAt - (kWaveLength - 1) - failed * kWaveLength);
  walk.p = (next + scale - 1) / scale * scale;
  return true;
}

inline void RangeScanner::TakeCrossingStretch(Walk& walk, RangeFindings& findings) {
  // Block p crosses: take it and its neighbours a batch at a time, as long
  // as their bytes are nibbles and each batch's last block crosses.
  const std::uint8_t* const window = window_;
  const int scale = walk.scale;
  for (;;) {
    const std::int64_t p = walk.p;
    const std::int64_t wanted = std::min(p + kBlockBatch + kBlockSize - 1, walk.windowEnd);
    if (walk.nibblesEnd < wanted) {
      const std::uint8_t* bad = scans_.findFirstNonNibble(
          window + (walk.nibblesEnd - walk.windowStart), window + (wanted - walk.windowStart));
      walk.nibblesEnd = walk.windowStart + (bad - window);
    }
    const int count = static_cast<int>(std::min(
        {std::int64_t{kBlockBatch}, walk.nibblesEnd - (kBlockSize - 1) - p, walk.end - p}));
    if (count <= 0) return;  // the next probe finds out why
    CoverWaveStarts(p, p + count + kBlockSize - kWaveLength, window, walk.windowStart);
    BatchSums batch;
    SumBlocks(points_ + (p - pointsBase_), batch);
    std::uint32_t crossing = batch.crossing;
    std::uint32_t reaching = batch.reaching;
    const std::uint32_t counted = (count == 32 ? ~0u : (1u << count) - 1) & walk.probed;
    crossing &= counted;
    reaching &= counted;
    for (; reaching != 0; reaching &= reaching - 1) {
      const int i = __builtin_ctz(reaching);
      const std::uint8_t* const at = window + (p + i - walk.windowStart);
      const std::int32_t score = score_(batch.sums[i], at);
      if (score < kAcceptScore) continue;
      const std::int64_t position = (p + i) / scale;
      findings.accepted.push_back({static_cast<std::int32_t>(position), score});
      KeepBytes(position, scale == 1 ? at : packed_.data() + (position - walk.readStart),
                walk.blockBytes, findings);
      if (static_cast<int>(findings.accepted.size()) >= walk.acceptLimit) {
        // The walk stops on this block: later ones in the batch are never probed.
        crossing &= (i == 31 ? ~0u : (2u << i) - 1);
        walk.full = true;
        break;
      }
    }
    if (crossing != 0) walk.lastCrossing = (p + HighestBit(crossing)) / scale;
    if (walk.full) return;
    const int lastProbed = HighestBit(counted);
    walk.p = (p + count + scale - 1) / scale * scale;
    if (count < kBlockBatch || (crossing >> lastProbed) == 0) return;
  }
}

}  // namespace wavelode
