// Streaming keep rule. Any two offsets inside one block length are less than
// a block length apart, so a block that nothing in the last block length
// matches or beats also beats the block waiting before it: one waits at most.
#include "search/OverlapKeeper.h"

#include <cstring>

namespace wavelode {

OverlapKeeper::OverlapKeeper(int blockBytes, AcceptedBlockSink& kept)
    : blockBytes_(blockBytes), next_(kept) {}

void OverlapKeeper::ReleaseWaiting() {
  waiting_ = false;
  ++kept_;
  next_.Accept({waitingPosition_, waitingScore_, waitingSamples_.data()});
}

void OverlapKeeper::Accept(const AcceptedBlock& block) {
  ++accepted_;
  // Nothing from here on overlaps a waiting block that ends before this one starts.
  if (waiting_ && waitingPosition_ + blockBytes_ <= block.position) ReleaseWaiting();
  while (recentCount_ > 0 && recent_[recentFirst_].position + blockBytes_ <= block.position) {
    recentFirst_ = (recentFirst_ + 1) % kBlockSize;
    --recentCount_;
  }

  // An earlier overlapping block with the same index wins by its smaller offset.
  const bool outranked = recentCount_ > 0 && recent_[recentFirst_].score >= block.score;
  if (!outranked) {
    // The waiting block, if any, overlaps this one and has a lower index.
    waiting_ = true;
    waitingPosition_ = block.position;
    waitingScore_ = block.score;
    std::memcpy(waitingSamples_.data(), block.samples, kBlockSize);
  }

  // Older blocks that this one matches or beats can never outrank a later
  // block that this one does not: they leave earlier and score no higher.
  while (recentCount_ > 0 &&
         recent_[(recentFirst_ + recentCount_ - 1) % kBlockSize].score <= block.score) {
    --recentCount_;
  }
  recent_[(recentFirst_ + recentCount_) % kBlockSize] = {block.position, block.score};
  ++recentCount_;
}

void OverlapKeeper::Finish() {
  if (waiting_) ReleaseWaiting();
}

}  // namespace wavelode
