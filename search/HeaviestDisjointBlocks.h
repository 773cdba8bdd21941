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

namespace wavelode {

// The choice is the usual one over blocks in offset order: block i either
// joins the best choice among the blocks that end before it starts, or the
// best choice so far stands, whichever is heavier (a tie keeps what stands);
// the chosen blocks are read back from the last block. A block's part in that
// read-back is final once every block still able to start it leads through
// it, so only the undecided stretch is held, 12 bytes a step and the samples
// of the taken steps still in play: in random nibbles, where every offset
// is accepted, a few thousand steps, and 38618 at most in 64 MiB.
//
// A stretch that stays undecided for kMaxUndecided steps, or holds the
// samples of kMaxHeld taken blocks still in play, is settled as if the
// stream ended there, and the next choice starts after the last block
// chosen: memory stays bounded whatever comes (3 MB of steps and 4.5 MB of
// samples at most), and the blocks passed on never overlap. Only contrived
// data keeps choices apart that long.
class HeaviestDisjointBlocks : public AcceptedBlockSink {
 public:
  static constexpr std::int64_t kMaxUndecided = std::int64_t{1} << 18;
  static constexpr std::size_t kMaxHeld = 16384;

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
  // What the read-back needs of every undecided step.
  struct Step {
    // How many steps back the read-back goes on: to the block before this
    // one starts when it is taken, else to the previous step.
    std::int32_t back;
    // The taken step's block in held_ while the step is alive, else -1.
    std::int32_t slot;
    // Steps whose read-back comes here next, plus one while a later block
    // may still start its read-back here or take this step as its predecessor.
    std::int32_t holders;
  };
  // What a later block needs of the last block length of steps: where the
  // step's block starts and the best choice among the blocks up to it.
  struct Recent {
    std::int64_t position;
    std::int64_t weight;
    std::int64_t count;
  };
  struct Held {
    std::int64_t position;
    std::int32_t score;
    WaveBlock samples;
  };

  Step& At(std::int64_t id) { return steps_[static_cast<std::size_t>(id) & mask_]; }
  Recent& RecentAt(std::int64_t id) { return recent_[static_cast<std::size_t>(id) % kRecentSteps]; }
  void Grow();
  void Release(std::int64_t id);
  void Pass(std::int32_t slot);
  void SettleDecided();
  void PassReadBack();

  // A block length holds at most 255 later starts: with the step before
  // them and the newest one, that is 257 steps.
  static constexpr std::size_t kRecentSteps = 512;

  const std::int64_t blockBytes_;
  AcceptedBlockSink& next_;
  // Steps final_ .. last_, a ring indexed by id; step 0 is the empty start.
  std::vector<Step> steps_;
  std::size_t mask_ = 0;
  std::vector<Recent> recent_;
  std::int64_t final_ = 0;       // every read-back still possible goes through it
  std::int64_t firstAlive_ = 1;  // the steps between final_ and it lead nowhere
  std::int64_t last_ = 0;
  std::int64_t before_ = 0;  // the last step whose block ends before the newest one starts
  std::int64_t lastPassed_;  // where the last block passed on starts
  std::deque<Held> held_;    // blocks of the taken steps alive, by slot
  std::vector<std::int32_t> freeSlots_;
  std::vector<std::int64_t> readBack_;
  std::int64_t accepted_ = 0;
  std::int64_t chosen_ = 0;
  std::int64_t mostUndecided_ = 0;
  std::int64_t settled_ = 0;
};

}  // namespace wavelode
