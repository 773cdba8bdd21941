// The search driver: cuts the probe offsets into slices, has range scanners
// walk them (a round of slices at once when a runner is given), and merges
// their findings in offset order into the table, as one walk would have.
#include "search/WaveSearch.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "search/RangeScan.h"
#include "search/WaveBlock.h"

namespace wavelode {
namespace {

// Offsets and sizes take part as signed 32-bit values: the low 32 bits of the
// measured size, read as two's complement.
std::int64_t LowSigned32(std::int64_t size) {
  const std::int64_t low = size & 0xFFFFFFFF;
  return low >= (std::int64_t{1} << 31) ? low - (std::int64_t{1} << 32) : low;
}

// One scanner and its findings per worker, made once per search.
struct Worker {
  explicit Worker(const SearchOptions& options)
      : scanner(options.windowOffsets, options.widestVectorUnit) {
    findings.accepted.reserve(kCandidateCapacity);
  }
  RangeScanner scanner;
  RangeFindings findings;
};

}  // namespace

SearchOutcome SearchWaves(ByteSource& source, CandidateTable& table, SearchProgress* progress,
                          const SearchOptions& options) {
  table.count = 0;
  table.current = 0;
  ClearCandidates(table);
  SearchOutcome outcome;

  // Offset 0 is probed whenever a whole block can be read there; every later
  // offset must also leave a whole block inside the measured size.
  const std::int64_t size = LowSigned32(source.Size());
  const std::int64_t probeEnd = std::max<std::int64_t>(0, size - kBlockSize) + 1;
  const std::int64_t slice = std::max<std::int64_t>(1, options.sliceOffsets);
  const int workerCount = options.runner ? std::max(1, options.runner->Workers()) : 1;

  // Made as rounds first need them: a small source never pays for a second.
  std::vector<std::unique_ptr<Worker>> workers;

  std::int64_t lastCrossing = -1;
  bool full = false;
  bool ended = false;  // a slice's read came back short: the data ends there
  for (std::int64_t roundStart = 0; roundStart < probeEnd && !full && !ended;) {
    const int tasks = static_cast<int>(
        std::min<std::int64_t>(workerCount, (probeEnd - roundStart + slice - 1) / slice));
    while (static_cast<int>(workers.size()) < tasks)
      workers.push_back(std::make_unique<Worker>(options));
    auto scan = [&](int k) {
      const std::int64_t from = roundStart + k * slice;
      Worker& worker = *workers[static_cast<std::size_t>(k)];
      worker.scanner.Scan(source, from, std::min(probeEnd, from + slice), worker.findings);
    };
    if (tasks > 1) {
      options.runner->RunAll(tasks, scan);
    } else {
      scan(0);
    }
    roundStart = std::min(probeEnd, roundStart + tasks * slice);

    // In slice order: the acceptance that fills the table ends the walk
    // there, and it is then also the last block shown.
    for (int k = 0; k < tasks && !full; ++k) {
      const RangeFindings& findings = workers[static_cast<std::size_t>(k)]->findings;
      for (const Candidate& accepted : findings.accepted) {
        table.entries[table.count++] = accepted;
        if (table.count >= kCandidateCapacity) {
          lastCrossing = accepted.position;
          full = true;
          break;
        }
      }
      if (!full && findings.lastCrossing >= 0) lastCrossing = findings.lastCrossing;
      // Later slices lie past the end the walk stopped at.
      if (!full && findings.endedShort) ended = true;
      if (ended) break;
    }
    if (progress && !full && !ended && roundStart < probeEnd)
      progress->ShowPosition(static_cast<std::int32_t>(roundStart));
  }
  outcome.found = table.count > 0;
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
