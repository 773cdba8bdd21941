// Tasks take slices from a counter and leave their findings in a ring of
// slots, one slot per slice in flight. Whichever task finds the next slice
// in order finished takes it into the table and frees its slot, so no task
// waits at a barrier for the slowest: a task waits only when it is a whole
// ring ahead of the oldest slice still being walked.
#include "search/SliceWalk.h"

#include <algorithm>

namespace wavelode {
namespace {

// Slices in flight per task: room to run ahead of a slow slice on another
// task, without holding many slices' findings at once.
constexpr int kSlotsPerTask = 4;

}  // namespace

SliceWalk::SliceWalk(ByteSource& source, CandidateTable& table, std::int64_t probeEnd,
                     const SearchOptions& options, int tasks, SearchWorkspace& workspace)
    : source_(source),
      table_(table),
      probeEnd_(probeEnd),
      sliceOffsets_(std::max<std::int64_t>(1, options.sliceOffsets)),
      sliceCount_(SliceCount(probeEnd, options)),
      slotCount_(tasks > 1 ? tasks * kSlotsPerTask : 1),
      workspace_(workspace) {
  tableCount_.store(table.count, std::memory_order_relaxed);
  workspace.Prepare(tasks, slotCount_, std::max<std::int64_t>(1, options.windowOffsets),
                    options.widestVectorUnit, kCandidateCapacity - table.count);
}

std::int64_t SliceWalk::SliceCount(std::int64_t probeEnd, const SearchOptions& options) {
  const std::int64_t slice = std::max<std::int64_t>(1, options.sliceOffsets);
  return (probeEnd + slice - 1) / slice;
}

void SliceWalk::Work(int task, TaskRunner* runner, SearchProgress* progress) {
  auto showProgress = [&] {
    if (task != 0 || !progress || stop_.load(std::memory_order_relaxed)) return;
    const std::int64_t reached =
        std::min(probeEnd_, merged_.load(std::memory_order_relaxed) * sliceOffsets_);
    if (reached > shown_ && reached < probeEnd_) {
      progress->ShowPosition(static_cast<std::int32_t>(reached));
      shown_ = reached;
    }
  };
  RangeScanner& scanner = workspace_.Scanner(task);
  for (;;) {
    if (stop_.load(std::memory_order_relaxed)) return;
    const std::int64_t slice = nextSlice_.fetch_add(1, std::memory_order_relaxed);
    if (slice >= sliceCount_) return;
    // The slot is free once the slice a ring before this one is merged.
    while (slice - merged_.load(std::memory_order_acquire) >= slotCount_) {
      MergeFinished();
      showProgress();
      if (stop_.load(std::memory_order_relaxed)) return;
      if (slice - merged_.load(std::memory_order_acquire) >= slotCount_ && runner) runner->Pause();
    }
    SliceSlot& slot = workspace_.Slot(slice);
    const std::int64_t from = slice * sliceOffsets_;
    // No slice can bring in more than the table still takes.
    const int room = kCandidateCapacity - tableCount_.load(std::memory_order_relaxed);
    scanner.Scan(source_, from, std::min(probeEnd_, from + sliceOffsets_), room, slot.findings);
    // Sequentially consistent, as are the merge flag's store and the look at
    // the next slot: of a task that finishes a slice while another lets go
    // of the merge, at least one sees the other's store, so the slice is
    // never left unmerged. (Release and acquire alone allow both to miss.)
    slot.finished.store(slice);
    MergeFinished();
    showProgress();
  }
}

void SliceWalk::MergeFinished() {
  // A task that finishes a slice while another merges leaves it to that
  // one; the merger looks again after letting go, so no slice is left over.
  do {
    if (merging_.exchange(true)) return;
    while (!stop_.load(std::memory_order_relaxed) && NextFinished()) {
      const std::int64_t slice = merged_.load(std::memory_order_relaxed);
      Take(workspace_.Slot(slice).findings);
      merged_.store(slice + 1, std::memory_order_release);
    }
    merging_.store(false);
  } while (!stop_.load(std::memory_order_relaxed) && NextFinished());
}

bool SliceWalk::NextFinished() const {
  const std::int64_t slice = merged_.load(std::memory_order_acquire);
  return slice < sliceCount_ && workspace_.Slot(slice).finished.load() == slice;
}

void SliceWalk::Take(const RangeFindings& findings) {
  // The acceptance that fills the table ends the walk there, and it is
  // then also the last block shown.
  for (const Candidate& accepted : findings.accepted) {
    table_.entries[table_.count++] = accepted;
    if (table_.count >= kCandidateCapacity) {
      lastCrossing_ = accepted.position;
      full_ = true;
      break;
    }
  }
  if (!full_ && findings.lastCrossing >= 0) lastCrossing_ = findings.lastCrossing;
  // Later slices lie past the end the walk stopped at.
  if (!full_ && findings.endedShort) ended_ = true;
  tableCount_.store(table_.count, std::memory_order_relaxed);
  if (full_ || ended_) stop_.store(true, std::memory_order_relaxed);
}

}  // namespace wavelode
