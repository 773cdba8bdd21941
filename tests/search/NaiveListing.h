// The distinct listing written the plain way: every offset read, unpacked
// and scored on its own, then the keep rule applied block against block.
// The yardstick for the streaming walk, keep rule and ranking.
#pragma once

#include <cstdint>
#include <vector>

#include "search/BlockListing.h"

namespace wavelode::test {

struct NaiveBlock {
  std::int64_t position;
  std::int32_t score;
  WaveBlock samples;
};

// Every offset at which a whole block of `layout` fits in `bytes`, through the
// nibble test (byte layout), the crossing test and the index, in offset order.
std::vector<NaiveBlock> NaiveAccepted(const std::vector<std::uint8_t>& bytes, WaveLayout layout);

// The accepted blocks that no overlapping block (offsets less than
// `blockBytes` apart) outranks by a higher index, or the same index and a
// smaller offset. `accepted` is in offset order.
std::vector<NaiveBlock> NaiveKept(const std::vector<NaiveBlock>& accepted, int blockBytes);

// The whole distinct listing of `bytes` as `options` say, with its counts.
BlockListing NaiveListing(const std::vector<std::uint8_t>& bytes, const ListingOptions& options);

}  // namespace wavelode::test
