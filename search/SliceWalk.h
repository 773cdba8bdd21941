// The search's walk over slices of probe offsets by one or more tasks at
// once: tasks take slices in order as they become free, and their findings
// go into the table in slice order, as one walk from offset 0 would put them.
#pragma once

#include <atomic>
#include <cstdint>

#include "search/ByteSource.h"
#include "search/CandidateTable.h"
#include "search/RangeScan.h"
#include "search/SearchWorkspace.h"
#include "search/TaskRunner.h"
#include "search/WaveSearch.h"

namespace wavelode {

class SliceWalk {
 public:
  // Walks the probe offsets 0..probeEnd-1 of `source` in slices of
  // options.sliceOffsets on up to `tasks` tasks, in `workspace`; appends
  // accepted blocks to `table` from its count on.
  SliceWalk(ByteSource& source, CandidateTable& table, std::int64_t probeEnd,
            const SearchOptions& options, int tasks, SearchWorkspace& workspace);
  SliceWalk(const SliceWalk&) = delete;
  SliceWalk& operator=(const SliceWalk&) = delete;

  // What task `task` of the walk runs; task 0 shows the progress, so it
  // must be the caller's thread. `runner` is null with one task.
  void Work(int task, TaskRunner* runner, SearchProgress* progress);

  // How many slices a walk of probeEnd offsets has.
  static std::int64_t SliceCount(std::int64_t probeEnd, const SearchOptions& options);

  // After every task has returned:
  // a slice's read came back short, so the walk ended there;
  bool Ended() const { return ended_; }
  // the last block that passed the crossing test, -1 when none did.
  std::int64_t LastCrossing() const { return lastCrossing_; }

 private:
  // Takes every finished slice that is next in order, unless another task
  // is doing so already.
  void MergeFinished();
  bool NextFinished() const;
  void Take(const RangeFindings& findings);

  ByteSource& source_;
  CandidateTable& table_;
  const std::int64_t probeEnd_;
  const std::int64_t sliceOffsets_;
  const std::int64_t sliceCount_;
  const int slotCount_;
  SearchWorkspace& workspace_;

  alignas(64) std::atomic<std::int64_t> nextSlice_{0};
  alignas(64) std::atomic<std::int64_t> merged_{0};  // slices taken into the table
  std::atomic<int> tableCount_{0};                   // table_.count, for the other tasks
  std::atomic<bool> stop_{false};
  std::atomic<bool> merging_{false};

  // Only while merging_ is held.
  std::int64_t lastCrossing_ = -1;
  bool full_ = false;
  bool ended_ = false;

  // Task 0's only.
  std::int64_t shown_ = 0;
};

}  // namespace wavelode
