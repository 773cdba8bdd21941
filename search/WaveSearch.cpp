// The search driver: has the slice walk fill the table (on the runner's
// workers when one is given), then ranks it and reports how the walk ended.
#include "search/WaveSearch.h"

#include <algorithm>

#include "search/SliceWalk.h"
#include "search/WaveBlock.h"

namespace wavelode {
namespace {

// Offsets and sizes take part as signed 32-bit values: the low 32 bits of the
// measured size, read as two's complement.
std::int64_t LowSigned32(std::int64_t size) {
  const std::int64_t low = size & 0xFFFFFFFF;
  return low >= (std::int64_t{1} << 31) ? low - (std::int64_t{1} << 32) : low;
}

}  // namespace

SearchOutcome SearchWaves(ByteSource& source, CandidateTable& table, SearchProgress* progress,
                          const SearchOptions& options) {
  // Entries are cleared at the end, from the first one the walk did not fill.
  table.count = 0;
  table.current = 0;
  SearchOutcome outcome;

  // Offset 0 is probed whenever a whole block can be read there; every later
  // offset must also leave a whole block inside the measured size.
  const std::int64_t size = LowSigned32(source.Size());
  const std::int64_t probeEnd = std::max<std::int64_t>(0, size - kBlockSize) + 1;
  const std::int64_t slices = SliceWalk::SliceCount(probeEnd, options);
  // A source of one slice never starts a thread.
  const int tasks =
      options.runner
          ? static_cast<int>(std::min<std::int64_t>(slices, std::max(1, options.runner->Workers())))
          : 1;

  SearchWorkspace ownWorkspace;
  SliceWalk walk(source, table, probeEnd, options, tasks,
                 options.workspace ? *options.workspace : ownWorkspace);
  if (tasks > 1) {
    options.runner->RunAll(tasks, [&](int task) { walk.Work(task, options.runner, progress); });
  } else {
    walk.Work(0, nullptr, progress);
  }
  const bool ended = walk.Ended();
  const std::int64_t lastCrossing = walk.LastCrossing();
  outcome.found = table.count > 0;
  ClearCandidates(table, table.count);
  RankCandidates(table);
  if (progress && lastCrossing >= 0)
    progress->ShowPosition(static_cast<std::int32_t>(lastCrossing));

  // A short read that was a failure, not the end of the data, voids the walk.
  if (ended) outcome.readError = source.ReadError();
  if (!outcome.readError.empty()) {
    ClearCandidates(table);
    table.count = 0;
    outcome.found = false;
  }
  if (table.count > kBrowsableCandidates) table.count = kBrowsableCandidates;
  table.current = 0;
  outcome.count = table.count;
  return outcome;
}

}  // namespace wavelode
