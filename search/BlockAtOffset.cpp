// The block tests applied to one offset, reporting which one failed.
#include "search/BlockAtOffset.h"

namespace wavelode {

BlockCheck CheckBlockAt(ByteSource& source, WaveLayout layout, std::int64_t offset) {
  BlockCheck check;
  const int blockBytes = LayoutBlockBytes(layout);
  std::uint8_t bytes[kBlockSize];
  if (offset < 0 || source.ReadAt(offset, bytes, static_cast<std::size_t>(blockBytes)) <
                        static_cast<std::size_t>(blockBytes)) {
    return check;
  }
  // Packed bytes always split into nibbles; only the byte layout can fail here.
  for (int i = 0; layout == WaveLayout::kByte && i < blockBytes; ++i) {
    if (!IsNibble(bytes[i])) {
      check.verdict = BlockVerdict::kNotNibbles;
      check.badByte = offset + i;
      return check;
    }
  }
  UnpackBlock(layout, bytes, check.samples.data());
  // The index is defined on nibbles alone, so it is reported even for a
  // block the crossing test turns away.
  check.score = ScoreWaveBlock(check.samples.data());
  for (int w = 0; w < kWaveCount; ++w) {
    if (!WaveCrossesMid(check.samples.data() + w * kWaveLength)) {
      check.verdict = BlockVerdict::kNoCrossing;
      check.wave = w + 1;
      return check;
    }
  }
  check.verdict = check.score >= kAcceptScore ? BlockVerdict::kAccepted : BlockVerdict::kLowIndex;
  return check;
}

}  // namespace wavelode
