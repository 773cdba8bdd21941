// The default list's rule for accepted blocks, decided as they stream past:
// of all the ways to pick blocks that share no byte, the one whose blocks
// weigh most in total (a block weighs its index less 199), and of those the
// one with more blocks. Sets stored back to back are so listed each, since a
// block straddling two of them weighs less than the two together.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "search/AcceptedBlocks.h"
#include "search/WaveBlock.h"
#include "search/WaveSearch.h"

namespace wavelode {

// The choice is the usual one over blocks in offset order: block i either
// joins the best choice among the blocks that end before it starts, or the
// best choice so far stands, whichever is heavier (a tie keeps what stands);
// the chosen blocks are read back from the last block. A block's part in that
// read-back is final once every block still able to start it leads through
// it, so only the undecided stretch is held: usually a few block lengths.
//
// A stretch that stays undecided for kMaxUndecided blocks (only contrived
// data keeps two choices apart that long) is settled as if the stream ended
// there, and the next choice starts after the last block chosen: memory stays
// bounded whatever comes, and the blocks passed on never overlap.
class HeaviestDisjointBlocks : public AcceptedBlockSink {
 public:
  static constexpr std::int64_t kMaxUndecided = 16384;

  // `blockBytes` (1..256): blocks whose offsets are less than this apart
  // overlap. The chosen blocks go to `chosen`, in offset order.
  HeaviestDisjointBlocks(int blockBytes, AcceptedBlockSink& chosen);

  // `block.score` is kAcceptScore or more.
  void Accept(const AcceptedBlock& block) override;
  // Passes on the blocks still undecided that the choice takes. Call once, at the end.
  void Finish();

  std::int64_t Accepted() const { return accepted_; }
  std::int64_t Chosen() const { return chosen_; }
  // The most blocks held undecided at once, and how often the bound settled a stretch.
  std::int64_t MostUndecided() const { return mostUndecided_; }
  std::int64_t Settled() const { return settled_; }

 private:
  struct Step {
    std::int64_t position;
    // The best choice among the blocks up to this one: total weight, blocks.
    std::int64_t weight;
    std::int64_t count;
    // Where the read-back goes on: the block before this one starts, when
    // taken; the previous step otherwise.
    std::int64_t back;
    std::int32_t score;
    // Steps whose read-back comes here next, plus one while a later block
    // may still start its read-back here or take this step as its predecessor.
    std::int32_t holders;
    std::int32_t slot;  // samples of a taken step, else -1
    bool taken;
  };

  Step& At(std::int64_t id) { return steps_[static_cast<std::size_t>(id) & mask_]; }
  void Grow();
  void Release(std::int64_t id);
  void Pass(Step& step);
  void SettleDecided();
  void PassReadBack();

  const std::int64_t blockBytes_;
  AcceptedBlockSink& next_;
  // Steps final_ .. last_, a ring indexed by id; step 0 is the empty start.
  std::vector<Step> steps_;
  std::size_t mask_ = 0;
  std::int64_t final_ = 0;      // every read-back still possible goes through it
  std::int64_t firstAlive_ = 1;  // the steps between final_ and it lead nowhere
  std::int64_t last_ = 0;
  std::int64_t before_ = 0;  // the last step whose block ends before the newest one starts
  std::int64_t lastPassed_;  // the position of the last block passed on
  std::deque<WaveBlock> samples_;
  std::vector<std::int32_t> freeSlots_;
  std::vector<std::int64_t> readBack_;
  std::int64_t accepted_ = 0;
  std::int64_t chosen_ = 0;
  std::int64_t mostUndecided_ = 0;
  std::int64_t settled_ = 0;
};

}  // namespace wavelode
