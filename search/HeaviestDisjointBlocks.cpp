// Streaming heaviest choice of non-overlapping blocks. Each step holds where
// the read-back goes from it; counting who may still read back through a
// step lets the decided part leave at once, in order. The best choices are
// needed for the last block length only, and the samples for taken steps only.
#include "search/HeaviestDisjointBlocks.h"

#include <cstring>
#include <limits>

namespace wavelode {
namespace {

constexpr std::size_t kFirstSteps = 1024;
// Ends before any block starts, without overflowing when a block length is added.
constexpr std::int64_t kBeforeEverything = std::numeric_limits<std::int64_t>::min() / 4;

}  // namespace

HeaviestDisjointBlocks::HeaviestDisjointBlocks(int blockBytes, AcceptedBlockSink& chosen)
    : blockBytes_(blockBytes),
      next_(chosen),
      steps_(kFirstSteps),
      mask_(kFirstSteps - 1),
      recent_(kRecentSteps),
      lastPassed_(kBeforeEverything) {
  // The empty start: no block, nothing chosen, held while blocks may follow it.
  At(0) = {0, -1, 1};
  RecentAt(0) = {kBeforeEverything, 0, 0};
}

void HeaviestDisjointBlocks::Grow() {
  std::vector<Step> wider(steps_.size() * 2);
  const std::size_t widerMask = wider.size() - 1;
  for (std::int64_t id = final_; id <= last_; ++id)
    wider[static_cast<std::size_t>(id) & widerMask] = At(id);
  steps_ = std::move(wider);
  mask_ = widerMask;
}

void HeaviestDisjointBlocks::Release(std::int64_t id) {
  // A step nothing leads to any more can never be read back: so neither can
  // the steps only it led to.
  for (;;) {
    Step& step = At(id);
    if (--step.holders > 0) return;
    if (step.slot >= 0) freeSlots_.push_back(step.slot);
    step.slot = -1;
    id -= step.back;
  }
}

void HeaviestDisjointBlocks::Pass(std::int32_t slot) {
  const Held& block = held_[static_cast<std::size_t>(slot)];
  ++chosen_;
  lastPassed_ = block.position;
  next_.Accept({block.position, block.score, block.samples.data()});
  freeSlots_.push_back(slot);
}

void HeaviestDisjointBlocks::SettleDecided() {
  for (;;) {
    while (firstAlive_ <= last_ && At(firstAlive_).holders == 0) ++firstAlive_;
    // Held once only, and not by a later block: by the oldest step alive,
    // whose read-back every other one passes through.
    if (firstAlive_ > last_ || At(final_).holders != 1) return;
    Step& step = At(firstAlive_);
    if (step.slot >= 0) {
      Pass(step.slot);
      step.slot = -1;
    }
    final_ = firstAlive_++;
  }
}

void HeaviestDisjointBlocks::PassReadBack() {
  readBack_.clear();
  for (std::int64_t id = last_; id > final_; id -= At(id).back) {
    if (At(id).slot >= 0) readBack_.push_back(id);
  }
  for (auto it = readBack_.rbegin(); it != readBack_.rend(); ++it) {
    Pass(At(*it).slot);
    At(*it).slot = -1;
  }
}

void HeaviestDisjointBlocks::Accept(const AcceptedBlock& block) {
  ++accepted_;
  if (last_ - final_ >= kMaxUndecided || held_.size() - freeSlots_.size() >= kMaxHeld) {
    // Settle as if the stream ended here; a fresh start follows the last
    // block chosen, so that nothing chosen later overlaps it.
    PassReadBack();
    ++settled_;
    freeSlots_.clear();
    for (std::size_t slot = held_.size(); slot-- > 0;)
      freeSlots_.push_back(static_cast<std::int32_t>(slot));
    At(last_) = {0, -1, 1};
    RecentAt(last_) = {lastPassed_, 0, 0};
    final_ = last_;
    firstAlive_ = last_ + 1;
    before_ = last_;
  }

  while (before_ < last_ && RecentAt(before_ + 1).position + blockBytes_ <= block.position) {
    const std::int64_t left = before_++;
    Release(left);
  }
  if (last_ + 1 - final_ >= static_cast<std::int64_t>(steps_.size())) Grow();

  const Recent previous = RecentAt(last_);
  const Recent joined = RecentAt(before_);
  const std::int64_t takeWeight = joined.weight + (block.score - (kAcceptScore - 1));
  const std::int64_t takeCount = joined.count + 1;
  const bool taken = joined.position + blockBytes_ <= block.position &&
                     (takeWeight > previous.weight ||
                      (takeWeight == previous.weight && takeCount > previous.count));

  const std::int64_t id = last_ + 1;
  Step step{static_cast<std::int32_t>(id - (taken ? before_ : last_)), -1, 1};
  ++At(id - step.back).holders;
  if (taken) {
    if (freeSlots_.empty()) {
      freeSlots_.push_back(static_cast<std::int32_t>(held_.size()));
      held_.emplace_back();
    }
    step.slot = freeSlots_.back();
    freeSlots_.pop_back();
    Held& held = held_[static_cast<std::size_t>(step.slot)];
    held.position = block.position;
    held.score = block.score;
    std::memcpy(held.samples.data(), block.samples, kBlockSize);
  }
  At(id) = step;
  RecentAt(id) = taken ? Recent{block.position, takeWeight, takeCount}
                       : Recent{block.position, previous.weight, previous.count};
  last_ = id;
  if (last_ - final_ > mostUndecided_) mostUndecided_ = last_ - final_;
  SettleDecided();
}

void HeaviestDisjointBlocks::Finish() {
  PassReadBack();
  final_ = last_;
}

}  // namespace wavelode
