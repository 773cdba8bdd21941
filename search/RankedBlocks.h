// The best blocks of a stream, best first (higher index, then smaller
// offset), filtered by a lowest index and cut to a limit, holding no more
// than twice the limit at any time.
#pragma once

#include <cstdint>
#include <vector>

#include "search/AcceptedBlocks.h"
#include "search/WaveBlock.h"

namespace wavelode {

struct ListedBlock {
  std::int64_t position;
  std::int32_t score;
  WaveBlock samples;
};

// The order of every listing: higher index first, equal indices by offset.
bool RanksBefore(const ListedBlock& a, const ListedBlock& b);

class RankedBlocks : public AcceptedBlockSink {
 public:
  // Blocks below `minScore` are counted, not held. `limit` 0 holds them all.
  RankedBlocks(std::int32_t minScore, std::int64_t limit);

  void Accept(const AcceptedBlock& block) override;
  // The listing, best first, at most `limit` long. Call once, at the end.
  std::vector<ListedBlock> Take();

  std::int64_t BelowMinScore() const { return belowMinScore_; }
  // Blocks that passed the filter but fell behind the limit (known after Take).
  std::int64_t CutByLimit() const { return cutByLimit_; }

 private:
  void KeepBest();

  std::int32_t minScore_;
  std::int64_t limit_;
  std::vector<ListedBlock> blocks_;
  std::int64_t belowMinScore_ = 0;
  std::int64_t cutByLimit_ = 0;
};

}  // namespace wavelode
