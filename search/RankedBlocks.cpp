// Best-first selection in batches: the held blocks are sorted and cut back to
// the limit whenever they reach twice it, so each block costs a share of one
// sort and memory stays bounded by the limit.
#include "search/RankedBlocks.h"

#include <algorithm>
#include <cstring>

namespace wavelode {
namespace {

// Enough room for the usual limits without growing; an unlimited listing grows as it must.
constexpr std::int64_t kMaxReserved = 4096;

}  // namespace

bool RanksBefore(const ListedBlock& a, const ListedBlock& b) {
  return a.score != b.score ? a.score > b.score : a.position < b.position;
}

RankedBlocks::RankedBlocks(std::int32_t minScore, std::int64_t limit)
    : minScore_(minScore), limit_(limit) {
  if (limit_ > 0) blocks_.reserve(static_cast<std::size_t>(std::min(2 * limit_, kMaxReserved)));
}

void RankedBlocks::Accept(const AcceptedBlock& block) {
  if (block.score < minScore_) {
    ++belowMinScore_;
    return;
  }
  ListedBlock listed{block.position, block.score, {}};
  std::memcpy(listed.samples.data(), block.samples, kBlockSize);
  blocks_.push_back(listed);
  if (limit_ > 0 && static_cast<std::int64_t>(blocks_.size()) >= 2 * limit_) KeepBest();
}

void RankedBlocks::KeepBest() {
  // Offsets are unique, so the order is total and a plain sort is stable enough.
  std::sort(blocks_.begin(), blocks_.end(), RanksBefore);
  if (limit_ > 0 && static_cast<std::int64_t>(blocks_.size()) > limit_) {
    cutByLimit_ += static_cast<std::int64_t>(blocks_.size()) - limit_;
    blocks_.resize(static_cast<std::size_t>(limit_));
  }
}

std::vector<ListedBlock> RankedBlocks::Take() {
  KeepBest();
  return std::move(blocks_);
}

}  // namespace wavelode
