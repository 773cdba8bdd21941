// The distinct listing written the plain way: every offset read, unpacked
// and scored on its own, then the choice of blocks made over all of them at
// once. The yardstick for the streaming walk, choice and ranking.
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

// The blocks b1 .. bn of `accepted` (in offset order) chosen as follows,
// literally: w(b) = index - 199; Best(0) = (0, 0); for i = 1 .. n, p(i) is the
// last j < i with offset_j + blockBytes <= offset_i, or 0; Take = Best(p(i)) +
// (w(bi), 1); Best(i) = Take when Take is greater (by total weight, then by
// number of blocks), else Best(i - 1). Walking back from n, a taken i is
// chosen and the walk goes on at p(i), else at i - 1. In offset order.
std::vector<NaiveBlock> NaiveKept(const std::vector<NaiveBlock>& accepted, int blockBytes);

// The whole distinct listing of `bytes` as `options` say, with its counts.
BlockListing NaiveListing(const std::vector<std::uint8_t>& bytes, const ListingOptions& options);

}  // namespace wavelode::test
