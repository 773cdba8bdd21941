// Plain reference listing: no windows, no streaming, no batching.
#include "tests/search/NaiveListing.h"

#include <algorithm>
#include <utility>

#include "reference/ReferenceSearch.h"

namespace wavelode::test {
namespace {

// Lists the accepted, non-overlapping blocks of a buffer by brute force. Samples are unpacked
// afresh at each byte offset, then range-tested, crossing-tested and scored; a dynamic program
// picks the heaviest compatible set, which is finally ranked and trimmed. The stages hand plain
// vectors on and share no state, but the choice needs its input in offset order.
WaveBlock Unpacked(const std::uint8_t* bytes, WaveLayout layout) {
  WaveBlock samples{};
  for (int j = 0; j < kBlockSize; ++j) {
    if (layout == WaveLayout::kByte) {
      samples[j] = bytes[j];
    } else {
      const std::uint8_t byte = bytes[j / 2];
      // Both sides are booleans, so equality swaps the halves: byte 0x3A unpacks to 3, 10
      // high-first and to 10, 3 otherwise.
      const bool highHalf = (j % 2 == 0) == (layout == WaveLayout::kPackedHighFirst);
      samples[j] = static_cast<std::uint8_t>(highHalf ? byte >> 4 : byte & 0x0F);
    }
  }
  return samples;
}

}  // namespace

std::vector<NaiveBlock> NaiveAccepted(const std::vector<std::uint8_t>& bytes, WaveLayout layout) {
  const std::size_t length = layout == WaveLayout::kByte ? kBlockSize : kBlockSize / 2;
  std::vector<NaiveBlock> accepted;
  // Adding on the left avoids an unsigned subtraction that would wrap for a buffer shorter than
  // one block.
  for (std::size_t p = 0; p + length <= bytes.size(); ++p) {
    const WaveBlock samples = Unpacked(bytes.data() + p, layout);
    if (!std::all_of(samples.begin(), samples.end(), [](std::uint8_t s) { return s <= 15; }))
      continue;
    if (!reference::EveryWaveCrossesMid(samples.data())) continue;
    const std::int32_t score = reference::ScoreWaveBlock(samples.data());
    if (score >= 200) accepted.push_back({static_cast<std::int64_t>(p), score, samples});
  }
  return accepted;
}

std::vector<NaiveBlock> NaiveKept(const std::vector<NaiveBlock>& accepted, int blockBytes) {
  // Index 0 is the empty start; block i of the rule is accepted[i - 1].
  const std::size_t n = accepted.size();
  const auto at = [&](std::size_t i) -> const NaiveBlock& { return accepted[i - 1]; };
  std::vector<std::pair<std::int64_t, std::int64_t>> best(n + 1, {0, 0});
  std::vector<std::size_t> p(n + 1, 0);
  std::vector<bool> taken(n + 1, false);
  for (std::size_t i = 1; i <= n; ++i) {
    // Scanning down from i - 1 makes the first fit the latest one; stopping at 1 keeps the
    // unsigned j from wrapping.
    for (std::size_t j = i - 1; j >= 1; --j) {
      if (at(j).position + blockBytes <= at(i).position) {
        p[i] = j;
        break;
      }
    }
    const std::pair<std::int64_t, std::int64_t> take = {best[p[i]].first + at(i).score - 199,
                                                        best[p[i]].second + 1};
    // Pairs compare by weight, then count, and a full tie keeps the earlier choice. With 256-byte
    // blocks at 0, 100 and 256 scoring 250, 352 and 250, the outer two weigh 51 + 51 = 102 against
    // 153, so the middle one wins.
    taken[i] = take > best[i - 1];
    best[i] = taken[i] ? take : best[i - 1];
  }
  std::vector<NaiveBlock> kept;
  for (std::size_t i = n; i >= 1;) {
    if (taken[i]) {
      kept.push_back(at(i));
      i = p[i];
    } else {
      --i;
    }
  }
  std::reverse(kept.begin(), kept.end());
  return kept;
}

BlockListing NaiveListing(const std::vector<std::uint8_t>& bytes, const ListingOptions& options) {
  const std::vector<NaiveBlock> accepted = NaiveAccepted(bytes, options.layout);
  std::vector<NaiveBlock> kept =
      NaiveKept(accepted, options.layout == WaveLayout::kByte ? kBlockSize : kBlockSize / 2);
  BlockListing listing;
  listing.accepted = static_cast<std::int64_t>(accepted.size());
  listing.kept = static_cast<std::int64_t>(kept.size());
  // Stability leaves equal scores in offset order.
  std::stable_sort(kept.begin(), kept.end(),
                   [](const NaiveBlock& a, const NaiveBlock& b) { return a.score > b.score; });
  for (const NaiveBlock& block : kept) {
    // Tested before the limit, so a low-scoring block is never counted as cut by it; limit 0 means
    // unlimited.
    if (block.score < options.minScore) {
      ++listing.belowMinScore;
    } else if (options.limit != 0 &&
               static_cast<std::int64_t>(listing.blocks.size()) == options.limit) {
      ++listing.cutByLimit;
    } else {
      listing.blocks.push_back({block.position, block.score, block.samples});
    }
  }
  return listing;
}

}  // namespace wavelode::test
