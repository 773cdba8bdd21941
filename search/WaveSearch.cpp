// The search driver: cuts the probe offsets into slices, has range scanners
// walk them (a round of slices shared out among the runner's workers when one
// is given), and merges their findings in offset order into the table, as one
// walk would have.
#include "search/WaveSearch.h"

#include <algorithm>
#include <atomic>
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

// With several workers, a round holds this many slices per worker, taken
// one at a time by whichever worker is free: a worker that meets denser data
// or gets less of the processor holds the others up by one slice at most.
constexpr int kSlicesPerWorker = 4;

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
  const std::int64_t slice = std::max<std::int64_t>(1, options.sliceOffsets);
  const int workerCount = options.runner ? std::max(1, options.runner->Workers()) : 1;

  const int roundSlices = workerCount > 1 ? workerCount * kSlicesPerWorker : 1;
  // Made as rounds first need them: a small source never pays for a second.
  std::vector<std::unique_ptr<RangeScanner>> scanners;
  std::vector<RangeFindings> found(static_cast<std::size_t>(roundSlices));

  std::int64_t lastCrossing = -1;
  bool full = false;
  bool ended = false;  // a slice's read came back short: the data ends there
  for (std::int64_t roundStart = 0; roundStart < probeEnd && !full && !ended;) {
    const int slices = static_cast<int>(
        std::min<std::int64_t>(roundSlices, (probeEnd - roundStart + slice - 1) / slice));
    const int tasks = std::min(workerCount, slices);
    while (static_cast<int>(scanners.size()) < tasks)
      scanners.push_back(
          std::make_unique<RangeScanner>(options.windowOffsets, options.widestVectorUnit));
    // No slice can bring in more than the table still takes.
    const int room = kCandidateCapacity - table.count;
    std::atomic<int> nextSlice{0};
    auto scan = [&](int k) {
      RangeScanner& scanner = *scanners[static_cast<std::size_t>(k)];
      for (int s = nextSlice++; s < slices; s = nextSlice++) {
        const std::int64_t from = roundStart + s * slice;
        scanner.Scan(source, from, std::min(probeEnd, from + slice), room,
                     found[static_cast<std::size_t>(s)]);
      }
    };
    if (tasks > 1) {
      options.runner->RunAll(tasks, scan);
    } else {
      scan(0);
    }
    roundStart = std::min(probeEnd, roundStart + slices * slice);

    // In slice order: the acceptance that fills the table ends the walk
    // there, and it is then also the last block shown.
    for (int k = 0; k < slices && !full; ++k) {
      const RangeFindings& findings = found[static_cast<std::size_t>(k)];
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
