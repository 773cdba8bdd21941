// Tasks take slices from a counter and leave their findings in a ring of
// slots, one slot per slice in flight. Task 0, on the caller's thread, hands
// every finished slice that is next in order to the sink and frees its slot,
// between slices of its own and, once none are left to take, until the
// others' are all in; a task waits only when it is a whole ring ahead of the
// oldest slice not yet handed over.
#include "search/SliceWalk.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace wavelode {
namespace {

// Slices in flight per task: room to run ahead of a slow slice on another
// task (or of task 0, the only one that hands slices on, while the system
// runs something else), without holding many slices' findings at once.
// Small slices get more slots, up to the ring of offsets that 2 MiB slices
// give, but no more than kMostSlotsPerTask.
constexpr int kSlotsPerTask = 4;
constexpr std::int64_t kRingSliceOffsets = 2 * 1024 * 1024;
constexpr int kMostSlotsPerTask = 32;
// A slice's findings are heavy beyond this many bytes: where every block is
// accepted a slice holds far more. At most one heavy slice per task waits
// to be handed on, so memory stays bounded whatever the data.
constexpr std::size_t kHeavyBytes = 32 * 1024;

int SlotsPerTask(std::int64_t sliceOffsets) {
  const std::int64_t slots =
      kSlotsPerTask * std::max<std::int64_t>(1, kRingSliceOffsets / sliceOffsets);
  return static_cast<int>(std::min<std::int64_t>(slots, kMostSlotsPerTask));
}

// The least power of two not below `n` (n >= 1).
std::int64_t PowerOfTwoFrom(std::int64_t n) {
  std::int64_t power = 1;
  while (power < n) power *= 2;
  return power;
}

}  // namespace

WalkEnd WalkSlices(ByteSource& source, WaveLayout layout, std::int64_t probeEnd,
                   AcceptedBlockSink& sink, SearchProgress* progress,
                   const SearchOptions& options) {
  const std::int64_t slices = SliceWalk::SliceCount(probeEnd, options);
  // A source of one slice never starts a thread.
  const int tasks =
      options.runner && probeEnd >= options.leastThreadedOffsets
          ? static_cast<int>(std::min<std::int64_t>(slices, std::max(1, options.runner->Workers())))
          : 1;
  SearchWorkspace ownWorkspace;
  SliceWalk walk(source, layout, sink, probeEnd, options, tasks,
                 options.workspace ? *options.workspace : ownWorkspace);
  if (tasks > 1) {
    options.runner->RunAll(tasks, [&](int task) { walk.Work(task, options.runner, progress); });
  } else {
    walk.Work(0, nullptr, progress);
  }
  return {walk.Ended(), walk.LastCrossing()};
}

SliceWalk::SliceWalk(ByteSource& source, WaveLayout layout, AcceptedBlockSink& sink,
                     std::int64_t probeEnd, const SearchOptions& options, int tasks,
                     SearchWorkspace& workspace)
    : source_(source),
      layout_(layout),
      sink_(sink),
      probeEnd_(probeEnd),
      sliceOffsets_(std::max<std::int64_t>(1, options.sliceOffsets)),
      sliceCount_(SliceCount(probeEnd, options)),
      tasks_(tasks),
      slotCount_(tasks > 1 ? tasks * SlotsPerTask(sliceOffsets_) : 1),
      workspace_(workspace) {
  const std::int64_t room = sink.Room();
  room_.store(room, std::memory_order_relaxed);
  if (room <= 0) stop_.store(true, std::memory_order_relaxed);
  // A read never covers more than a slice, nor more than the offsets there
  // are to probe, so a wider window is never filled: a small source gets a
  // small window instead of pages that are zeroed and never read into. The
  // power of two lets sources of about the same size share one.
  const std::int64_t probed = std::max<std::int64_t>(1, probeEnd);
  const std::int64_t window = std::min(
      {std::max<std::int64_t>(1, options.windowOffsets), sliceOffsets_, PowerOfTwoFrom(probed)});
  const std::int64_t spanned = std::min(sliceOffsets_, probed);
  const std::int64_t accepts = std::clamp<std::int64_t>(room, 0, spanned);
  const std::int64_t blockBytes = LayoutBlockBytes(layout);
  workspace.Prepare(tasks, slotCount_, window, options.widestVectorUnit, layout, accepts,
                    std::min(accepts * blockBytes, spanned + blockBytes));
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
  auto mergeOnTaskZero = [&] {
    if (task != 0) return;
    MergeFinished();
    showProgress();
  };
  RangeScanner& scanner = workspace_.Scanner(task);
  for (;;) {
    if (stop_.load(std::memory_order_relaxed)) break;
    const std::int64_t slice = nextSlice_.fetch_add(1, std::memory_order_relaxed);
    if (slice >= sliceCount_) break;
    // The slot is free once the slice a ring before this one is merged; and
    // no new slice starts while as many heavy ones wait as there are tasks.
    auto mustWait = [&] {
      return slice - merged_.load(std::memory_order_acquire) >= slotCount_ ||
             (slotCount_ > 1 && heavy_.load(std::memory_order_acquire) >= tasks_ &&
              slice != merged_.load(std::memory_order_acquire));
    };
    while (mustWait()) {
      mergeOnTaskZero();
      if (stop_.load(std::memory_order_relaxed)) return;
      if (mustWait() && runner) runner->Pause();
    }
    SliceSlot& slot = workspace_.Slot(slice);
    const std::int64_t from = slice * sliceOffsets_;
    // No slice can bring in more than the sink still takes.
    const auto room = static_cast<int>(std::min<std::int64_t>(room_.load(std::memory_order_relaxed),
                                                              std::numeric_limits<int>::max()));
    scanner.Scan(source_, from, std::min(probeEnd_, from + sliceOffsets_), std::max(1, room),
                 slot.findings);
    slot.heavy =
        slot.findings.raw.size() + slot.findings.accepted.size() * sizeof(AcceptedAt) > kHeavyBytes;
    if (slot.heavy) heavy_.fetch_add(1, std::memory_order_acq_rel);
    slot.finished.store(slice, std::memory_order_release);
    mergeOnTaskZero();
  }
  if (task != 0) return;
  // The other tasks' last slices: every one taken is being walked.
  const std::int64_t taken = std::min(nextSlice_.load(std::memory_order_relaxed), sliceCount_);
  while (!stop_.load(std::memory_order_relaxed) &&
         merged_.load(std::memory_order_relaxed) < taken) {
    if (NextFinished()) {
      mergeOnTaskZero();
    } else if (runner) {
      runner->Pause();
    }
  }
}

void SliceWalk::MergeFinished() {
  while (!stop_.load(std::memory_order_relaxed) && NextFinished()) {
    const std::int64_t slice = merged_.load(std::memory_order_relaxed);
    SliceSlot& slot = workspace_.Slot(slice);
    Take(slot.findings);
    if (slot.heavy) {
      // Kept, the memory of every slot that was once heavy would add up.
      std::vector<AcceptedAt>().swap(slot.findings.accepted);
      std::vector<RawStretch>().swap(slot.findings.stretches);
      std::vector<std::uint8_t>().swap(slot.findings.raw);
      slot.heavy = false;
      heavy_.fetch_sub(1, std::memory_order_acq_rel);
    }
    merged_.store(slice + 1, std::memory_order_release);
  }
}

bool SliceWalk::NextFinished() const {
  const std::int64_t slice = merged_.load(std::memory_order_relaxed);
  return slice < sliceCount_ &&
         workspace_.Slot(slice).finished.load(std::memory_order_acquire) == slice;
}

void SliceWalk::Take(const RangeFindings& findings) {
  // The acceptance that fills the sink ends the walk there, and it is then
  // also the last block shown.
  std::size_t stretch = 0;
  for (const AcceptedAt& accepted : findings.accepted) {
    while (stretch + 1 < findings.stretches.size() &&
           findings.stretches[stretch + 1].position <= accepted.position)
      ++stretch;
    const RawStretch& held = findings.stretches[stretch];
    const std::uint8_t* bytes = findings.raw.data() + held.at + (accepted.position - held.position);
    // Bytes are samples as they are in the byte layout.
    if (layout_ != WaveLayout::kByte) {
      UnpackBlock(layout_, bytes, samples_.data());
      bytes = samples_.data();
    }
    sink_.Accept({accepted.position, accepted.score, bytes});
    if (sink_.Room() <= 0) {
      lastCrossing_ = accepted.position;
      full_ = true;
      break;
    }
  }
  if (!full_ && findings.lastCrossing >= 0) lastCrossing_ = findings.lastCrossing;
  // Later slices lie past the end the walk stopped at.
  if (!full_ && findings.endedShort) ended_ = true;
  room_.store(sink_.Room(), std::memory_order_relaxed);
  if (full_ || ended_) stop_.store(true, std::memory_order_relaxed);
}

}  // namespace wavelode
