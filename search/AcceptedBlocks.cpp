// The accepted-block walk over the public block tests, reading the source in
// large overlapping windows so that no offset costs a read of its own.
#include "search/AcceptedBlocks.h"

#include <algorithm>
#include <memory>

#include "search/WaveBlock.h"
#include "search/WaveSearch.h"

namespace wavelode {
namespace {

constexpr std::int64_t kWindowOffsets = 64 * 1024;
constexpr std::int64_t kWindowBytes = kWindowOffsets + kBlockSize - 1;

struct WalkScratch {
  std::uint8_t window[kWindowBytes];
  WaveBlock samples;
};

}  // namespace

std::string VisitAcceptedBlocks(ByteSource& source, WaveLayout layout, AcceptedBlockSink& sink,
                                ReadProgress* progress) {
  const std::int64_t blockBytes = LayoutBlockBytes(layout);
  // Offset 0 is read whenever a whole block might be there, as the window's
  // search does: a source measured too small may still fail to read.
  const std::int64_t size = std::max<std::int64_t>(0, source.Size());
  const std::int64_t lastProbe = std::max<std::int64_t>(0, size - blockBytes);

  const auto scratch = std::make_unique<WalkScratch>();
  std::int64_t windowStart = 0;
  std::int64_t windowEnd = 0;  // one past the last byte held
  // Every byte from the probe offset up to here is a nibble (byte layout
  // only): a probe looks only at the bytes that entered its block since.
  std::int64_t nibblesEnd = 0;
  std::int64_t p = 0;

  while (p <= lastProbe) {
    if (p + blockBytes > windowEnd) {
      const std::int64_t wanted = std::min(kWindowBytes, std::max(size - p, blockBytes));
      windowStart = p;
      windowEnd = p + static_cast<std::int64_t>(
                          source.ReadAt(p, scratch->window, static_cast<std::size_t>(wanted)));
      if (progress) progress->BytesRead(windowEnd);
      if (p + blockBytes > windowEnd)
        return source.ReadError();  // the data ended early, or a read failed
    }
    const std::uint8_t* bytes = scratch->window + (p - windowStart);

    if (layout == WaveLayout::kByte) {
      // Backwards, so that the highest byte above 15 is found first: every
      // offset up to it would hold it, so the next probe starts just past it,
      // and ordinary data costs one look per block length.
      std::int64_t outOfRange = -1;
      for (std::int64_t i = blockBytes - 1; i >= 0 && p + i >= nibblesEnd; --i) {
        if (!IsNibble(bytes[i])) {
          outOfRange = i;
          break;
        }
      }
      nibblesEnd = p + blockBytes;
      if (outOfRange >= 0) {
        p += outOfRange + 1;
        continue;
      }
    }

    UnpackBlock(layout, bytes, scratch->samples.data());
    if (EveryWaveCrossesMid(scratch->samples.data())) {
      const std::int32_t score = ScoreWaveBlock(scratch->samples.data());
      if (score >= kAcceptScore) sink.Accept({p, score, scratch->samples.data()});
    }
    ++p;
  }
  return std::string();
}

}  // namespace wavelode
