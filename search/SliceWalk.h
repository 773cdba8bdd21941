// The walk over slices of probe offsets by one or more tasks at once: tasks
// take slices in order as they become free, and their findings go to the
// sink in slice order, as one walk from offset 0 would hand them over.
#pragma once

#include <atomic>
#include <cstdint>

#include "search/AcceptedBlocks.h"
#include "search/ByteSource.h"
#include "search/RangeScan.h"
#include "search/SearchWorkspace.h"
#include "search/TaskRunner.h"
#include "search/WaveBlock.h"
#include "search/WaveLayout.h"
#include "search/WaveSearch.h"

namespace wavelode {

// How a walk ended.
struct WalkEnd {
  // A read came back short, so the walk ended there (the data ended, or the
  // read failed: the source's ReadError() tells).
  bool ended = false;
  // The last block that passed the crossing test, -1 when none did; when the
  // sink ran out of room, the block that filled it.
  std::int64_t lastCrossing = -1;
};

// Walks the probe offsets 0..probeEnd-1 of `source`, blocks stored as
// `layout` says, and hands every accepted block to `sink` on this thread,
// in offset order, until the sink has no room left. Runs on options.runner's
// workers when it has more than one and the source more than one slice.
// `progress` (may be null) is shown, on this thread, the offsets reached as
// slices go to the sink.
WalkEnd WalkSlices(ByteSource& source, WaveLayout layout, std::int64_t probeEnd,
                   AcceptedBlockSink& sink, SearchProgress* progress, const SearchOptions& options);

class SliceWalk {
 public:
  // Walks the probe offsets 0..probeEnd-1 of `source` in slices of
  // options.sliceOffsets on up to `tasks` tasks, in `workspace`; hands
  // accepted blocks to `sink`.
  SliceWalk(ByteSource& source, WaveLayout layout, AcceptedBlockSink& sink, std::int64_t probeEnd,
            const SearchOptions& options, int tasks, SearchWorkspace& workspace);
  SliceWalk(const SliceWalk&) = delete;
  SliceWalk& operator=(const SliceWalk&) = delete;

  // What task `task` of the walk runs; task 0 shows the progress and hands
  // blocks to the sink, so it must be the caller's thread. `runner` is null
  // with one task.
  void Work(int task, TaskRunner* runner, SearchProgress* progress);

  // How many slices a walk of probeEnd offsets has.
  static std::int64_t SliceCount(std::int64_t probeEnd, const SearchOptions& options);

  // After every task has returned, and task 0's last merge:
  // a slice's read came back short, so the walk ended there;
  bool Ended() const { return ended_; }
  // the last block that passed the crossing test, -1 when none did.
  std::int64_t LastCrossing() const { return lastCrossing_; }

 private:
  // Takes every finished slice that is next in order. Only task 0 merges:
  // the sink is called on the walk's calling thread.
  void MergeFinished();
  bool NextFinished() const;
  void Take(const RangeFindings& findings);

  ByteSource& source_;
  const WaveLayout layout_;
  AcceptedBlockSink& sink_;
  const std::int64_t probeEnd_;
  const std::int64_t sliceOffsets_;
  const std::int64_t sliceCount_;
  const int tasks_;
  const int slotCount_;
  SearchWorkspace& workspace_;

  alignas(64) std::atomic<std::int64_t> nextSlice_{0};
  alignas(64) std::atomic<std::int64_t> merged_{0};  // slices handed to the sink
  std::atomic<std::int64_t> room_{0};                // the sink's room, for the other tasks
  std::atomic<int> heavy_{0};                        // heavy slots finished, not yet merged
  std::atomic<bool> stop_{false};

  // Task 0's only.
  std::int64_t lastCrossing_ = -1;
  bool full_ = false;
  bool ended_ = false;
  std::int64_t shown_ = 0;
  WaveBlock samples_{};
};

}  // namespace wavelode
