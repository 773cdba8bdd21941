// Streaming heaviest choice of non-overlapping blocks. Each step holds its
// best choice and where the read-back goes from it; counting who may still
// read back through a step lets the decided part leave at once, in order.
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
    : blockBytes_(blockBytes), next_(chosen),
      steps_(kFirstSteps),
      mask_(kFirstSteps - 1),
      lastPassed_(kBeforeEverything) {
  // The empty start: no block, nothing chosen, held while blocks may follow it.
  At(0) = {kBeforeEverything, 0, 0, -1, 0, 1, -1, false};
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
    id = step.back;
  }
}

void HeaviestDisjointBlocks::Pass(Step& step) {
  ++chosen_;
  lastPassed_ = step.position;
  next_.Accept({step.position, step.score, samples_[static_cast<std::size_t>(step.slot)].data()});
  freeSlots_.push_back(step.slot);
  step.slot = -1;
}

void HeaviestDisjointBlocks::SettleDecided() {
  for (;;) {
    while (firstAlive_ <= last_ && At(firstAlive_).holders == 0) ++firstAlive_;
    // Held once only, and not by a later block: by the oldest step alive,
    // whose read-back every other one passes through.
    if (firstAlive_ > last_ || At(final_).holders != 1) return;
    Step& step = At(firstAlive_);
    if (step.taken) Pass(step);
    final_ = firstAlive_++;
  }
}

void HeaviestDisjointBlocks::PassReadBack() {
  readBack_.clear();
  for (std::int64_t id = last_; id > final_; id = At(id).back) {
    if (At(id).taken) readBack_.push_back(id);
  }
  for (auto it = readBack_.rbegin(); it != readBack_.rend(); ++it) Pass(At(*it));
}

void HeaviestDisjointBlocks::Accept(const AcceptedBlock& block) {
  ++accepted_;
  if (last_ - final_ >= kMaxUndecided) {
    // Settle as if the stream ended here; a fresh start follows the last
    // block chosen, so that nothing chosen later overlaps it.
    PassReadBack();
    ++settled_;
    freeSlots_.clear();
    for (std::size_t slot = 0; slot < samples_.size(); ++slot)
      freeSlots_.push_back(static_cast<std::int32_t>(slot));
    At(last_) = {lastPassed_, 0, 0, -1, 0, 1, -1, false};
    final_ = last_;
    firstAlive_ = last_ + 1;
    before_ = last_;
  }

  while (before_ < last_ && At(before_ + 1).position + blockBytes_ <= block.position) {
    const std::int64_t left = before_++;
    Release(left);
  }
  if (last_ + 1 - final_ >= static_cast<std::int64_t>(steps_.size())) Grow();

  const Step& previous = At(last_);
  const Step& joined = At(before_);
  const std::int64_t takeWeight = joined.weight + (block.score - (kAcceptScore - 1));
  const std::int64_t takeCount = joined.count + 1;
  const bool taken =
      joined.position + blockBytes_ <= block.position &&
      (takeWeight > previous.weight || (takeWeight == previous.weight && takeCount > previous.count));

  Step step = taken ? Step{block.position, takeWeight, takeCount, before_, block.score, 1, -1, true}
                    : Step{block.position, previous.weight, previous.count, last_, block.score, 1,
                           -1, false};
  ++At(step.back).holders;
  if (taken) {
    if (freeSlots_.empty()) {
      freeSlots_.push_back(static_cast<std::int32_t>(samples_.size()));
      samples_.emplace_back();
    }
    step.slot = freeSlots_.back();
    freeSlots_.pop_back();
    std::memcpy(samples_[static_cast<std::size_t>(step.slot)].data(), block.samples, kBlockSize);
  }
  At(++last_) = step;
  if (last_ - final_ > mostUndecided_) mostUndecided_ = last_ - final_;
  SettleDecided();
}

void HeaviestDisjointBlocks::Finish() {
  PassReadBack();
  final_ = last_;
}

}  // namespace wavelode
