// Offset-by-offset search over plain sample loops; deliberately unoptimised.
#include "reference/ReferenceSearch.h"

#include <algorithm>
#include <cstdlib>

#include "search/WaveBlock.h"

namespace wavelode::reference {

// SearchWaves fills a table from byte-layout blocks and can skip offsets, while
// VisitAcceptedBlocks advances one offset at a time in the given layout and feeds a sink. Both
// apply the same tests in the same order: samples within 0..15, a crossing in each wave, then a
// score of at least 200. The range test has to come first, because ScoreWaveBlock uses sample
// values as indices into a 16-entry array.
bool EveryWaveCrossesMid(const std::uint8_t* block) {
  for (int w = 0; w < 8; ++w) {
    bool low = false;
    bool high = false;
    for (int j = 0; j < 32; ++j) {
      const auto sample = static_cast<std::int8_t>(block[32 * w + j]);
      if (sample <= 7) low = true;
      if (sample >= 8) high = true;
    }
    if (!low || !high) return false;
  }
  return true;
}

std::int32_t ScoreWaveBlock(const std::uint8_t* block) {
  std::int32_t score = 0;
  for (int w = 0; w < 8; ++w) {
    const auto* s = reinterpret_cast<const std::int8_t*>(block + 32 * w);

    bool seen[16] = {};
    for (int j = 0; j < 32; ++j) {
      if (!seen[s[j]]) {
        seen[s[j]] = true;
        score += 2;
      }
    }

    int total = 0;
    for (int j = 0; j < 32; ++j) total += s[j];
    // 240 is 32 samples at the midline of 7.5. A total of 244 gains 4, 250 changes nothing and 251
    // loses 4.
    const int d = std::abs(total - 240);
    if (d > 10) score -= 4;
    if (d < 5) score += 4;

    for (int j = 0; j < 16; ++j) {
      // Compares each sample with its mirror from the wave's end: 3 and 12 sum to 15, so b is 0
      // and earns 4; 0 and 0, or 15 and 15, give b = 15 and cost 4.
      const int b = std::abs(s[j] + s[31 - j] - 15);
      if (b == 0) score += 4;
      if (b == 1) score += 2;
      if (b == 2) score += 1;
      if (b == 13) score -= 1;
      if (b == 14) score -= 2;
      if (b == 15) score -= 4;
    }

    if (w < 7) {
      for (int v = w + 1; v < 8; ++v) {
        int same = 0;
        for (int k = 0; k < 32; ++k) {
          if (block[32 * w + k] == block[32 * v + k]) ++same;
        }
        // Each pair of waves is compared once; 17 or more equal positions out of 32 cost 8.
        if (same > 16) score -= 8;
      }
    }
  }
  return score;
}

SearchOutcome SearchWaves(ByteSource& source, CandidateTable& table, SearchProgress* progress) {
  // 64-bit arithmetic on 32-bit values: p + 255 and size - 1 never overflow.
  const std::int64_t size = static_cast<std::int32_t>(static_cast<std::uint32_t>(source.Size()));
  std::int64_t p = 0;
  bool found = false;
  table.count = 0;
  table.current = 0;
  ClearCandidates(table);
  WaveBlock block;

  for (;;) {
    if (source.ReadAt(p, block.data(), 256) < 256) break;
    bool allNibbles = true;
    for (int i = 255; i >= 0; --i) {
      if (!IsNibble(block[i])) {
        // Scanning backwards finds the last bad byte, and a block starting at or before it would
        // still contain it. With p = 0 and i = 200 the next probe is at 201.
        p = p + i + 1;
        allNibbles = false;
        break;
      }
    }
    if (allNibbles) {
      if (EveryWaveCrossesMid(block.data())) {
        if (progress) progress->ShowPosition(static_cast<std::int32_t>(p));
        const std::int32_t score = ScoreWaveBlock(block.data());
        if (score >= 200) {
          found = true;
          InsertCandidate(table, static_cast<std::int32_t>(p), score, block.data());
          ++table.count;
          // Stops at the 3000th accepted block; the count is cut to 99 only after the loop.
          if (table.count > 2999) break;
        }
      }
      p = p + 1;
    }
    // Tested after the probe, so offset 0 is tried whatever the size. For 300 bytes the last probe
    // is at 44.
    if (p + 255 > size - 1) break;
  }

  if (table.count > 99) table.count = 99;
  table.current = 0;
  return {found, table.count, std::string()};
}

void UnpackBlock(WaveLayout layout, const std::uint8_t* bytes, std::uint8_t* samples) {
  if (layout == WaveLayout::kByte) {
    for (int k = 0; k < 256; ++k) samples[k] = bytes[k];
    return;
  }
  // Byte 0x3A becomes 3, 10 with the high nibble first and 10, 3 otherwise, so 128 bytes fill 256
  // samples.
  for (int k = 0; k < 128; ++k) {
    const int high = bytes[k] / 16;
    const int low = bytes[k] % 16;
    samples[2 * k] = static_cast<std::uint8_t>(layout == WaveLayout::kPackedHighFirst ? high : low);
    samples[2 * k + 1] =
        static_cast<std::uint8_t>(layout == WaveLayout::kPackedHighFirst ? low : high);
  }
}

std::string VisitAcceptedBlocks(ByteSource& source, WaveLayout layout, AcceptedBlockSink& sink) {
  const std::int64_t length = layout == WaveLayout::kByte ? 256 : 128;
  const std::int64_t last = std::max<std::int64_t>(0, source.Size() - length);
  std::uint8_t bytes[256];
  WaveBlock samples;
  for (std::int64_t p = 0; p <= last && sink.Room() > 0; ++p) {
    // A short read ends the walk; ReadError tells a failure from data that simply ended.
    if (source.ReadAt(p, bytes, static_cast<std::size_t>(length)) <
        static_cast<std::size_t>(length))
      return source.ReadError();
    bool allNibbles = true;
    for (int i = 0; i < length; ++i) allNibbles = allNibbles && bytes[i] <= 15;
    if (layout == WaveLayout::kByte && !allNibbles) continue;
    // Qualified because WaveLayout belongs to wavelode, so argument-dependent lookup would also
    // find the UnpackBlock there.
    reference::UnpackBlock(layout, bytes, samples.data());
    if (!reference::EveryWaveCrossesMid(samples.data())) continue;
    const std::int32_t score = reference::ScoreWaveBlock(samples.data());
    if (score >= 200) sink.Accept({p, score, samples.data()});
  }
  return std::string();
}

}  // namespace wavelode::reference
