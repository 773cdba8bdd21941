// The keep rule for overlapping accepted blocks, applied as the blocks stream
// past: a block is kept when no accepted block that shares a byte with it has
// a higher index, or the same index and a smaller offset.
#pragma once

#include <cstdint>

#include "search/AcceptedBlocks.h"
#include "search/WaveBlock.h"

namespace wavelode {

// Forwards the kept blocks to `kept`, in offset order. A block can be judged
// once the stream has passed its last byte, so at most one block waits at any
// time; memory is fixed (one block and the indices of the last block length
// of offsets), whatever the number of accepted blocks.
class OverlapKeeper : public AcceptedBlockSink {
 public:
  // `blockBytes` (1..256): blocks whose offsets are less than this apart overlap.
  OverlapKeeper(int blockBytes, AcceptedBlockSink& kept);

  void Accept(const AcceptedBlock& block) override;
  // Passes on the block still waiting, if it is kept. Call once, at the end.
  void Finish();

  std::int64_t Accepted() const { return accepted_; }
  std::int64_t Kept() const { return kept_; }

 private:
  struct Recent {
    std::int64_t position;
    std::int32_t score;
  };
  void ReleaseWaiting();

  const std::int64_t blockBytes_;
  AcceptedBlockSink& next_;
  // Accepted blocks less than a block length back whose index no later block
  // matched or beat, oldest first: the front holds the highest index there.
  Recent recent_[kBlockSize];
  int recentFirst_ = 0;
  int recentCount_ = 0;
  // The block that overlaps nothing better so far, waiting for the stream to pass it.
  bool waiting_ = false;
  std::int64_t waitingPosition_ = 0;
  std::int32_t waitingScore_ = 0;
  WaveBlock waitingSamples_{};
  std::int64_t accepted_ = 0;
  std::int64_t kept_ = 0;
};

}  // namespace wavelode
