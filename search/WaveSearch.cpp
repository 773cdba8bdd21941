// The search driver: the slice walk hands accepted blocks to the table (on
// the runner's workers when one is given) until it is full; then the table
// is ranked and the outcome says how the walk ended.
#include "search/WaveSearch.h"

#include <algorithm>
#include <cstring>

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

// Appends accepted blocks to the table in offset order, as they come.
class TableSink : public AcceptedBlockSink {
 public:
  explicit TableSink(CandidateTable& table) : table_(table) {}
  void Accept(const AcceptedBlock& block) override {
    Candidate& entry = table_.entries[table_.count++];
    entry.position = static_cast<std::int32_t>(block.position);
    entry.score = block.score;
    std::memcpy(entry.samples.data(), block.samples, kBlockSize);
  }
  std::int64_t Room() const override { return kCandidateCapacity - table_.count; }

 private:
  CandidateTable& table_;
};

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
  TableSink sink(table);
  const WalkEnd walk = WalkSlices(source, WaveLayout::kByte, probeEnd, sink, progress, options);
  const bool ended = walk.ended;
  const std::int64_t lastCrossing = walk.lastCrossing;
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
