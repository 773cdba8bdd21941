// The search driver: walks a source offset by offset, tests and scores every
// 256-byte block that can still be a candidate, and fills the candidate table.
#pragma once

#include <cstdint>
#include <string>

#include "search/ByteScan.h"
#include "search/ByteSource.h"
#include "search/CandidateTable.h"
#include "search/SearchWorkspace.h"
#include "search/TaskRunner.h"

namespace wavelode {

// Told how far the search has come, for the front ends to show: on a long
// source, now and then the offset the walk has reached; at the end the offset
// of the last block that passed the crossing test (when one did), which is
// the last position a walk showing every such block would have shown.
class SearchProgress {
 public:
  virtual ~SearchProgress() = default;
  virtual void ShowPosition(std::int32_t position) = 0;
};

struct SearchOutcome {
  bool found = false;      // some block was accepted
  std::int32_t count = 0;  // browsable candidates, after the cut to 99
  // The source's ReadError() when a read failed: the search stopped there
  // and the table was emptied, since a half-read source proves nothing.
  std::string readError;
};

struct SearchOptions {
  // Probe offsets covered by one read; any size from 1 gives the same results.
  std::int64_t windowOffsets = 512 * 1024;
  // Probe offsets one task walks at a time; the walk reports its progress
  // as the slices' findings go into the table, in order. Any size from 1
  // gives the same results.
  std::int64_t sliceOffsets = 2 * 1024 * 1024;
  // Runs the walk's tasks at once; null: one task, on this thread.
  // With more than one worker, ReadAt of the source is called from several
  // threads at once.
  TaskRunner* runner = nullptr;
  // The widest vector unit the byte scans and wave points may use, as far as
  // the processor has it; narrower ones give the same results.
  VectorUnit widestVectorUnit = VectorUnit::kAvx512;
  // Sources of fewer probe offsets than this run as one task, whatever the
  // runner: starting and waiting for a thread costs more than they take.
  std::int64_t leastThreadedOffsets = 0;
  // Memory kept from earlier searches; null: the search takes its own.
  SearchWorkspace* workspace = nullptr;
};

// Clears `table`, walks `source` from offset 0 and fills the table; stops at
// the end of the data (a short read: the source may have shrunk since it was
// measured), at a failed read, or when 3000 blocks were accepted, then cuts
// count to 99 and sets current to 0. The table ends exactly as with one
// 256-byte read and test per offset, in offset order, each accepted block
// inserted as it comes. The caller refuses sources of kMaxSourceSize or more
// before calling. `progress` may be null; it is called on this thread only.
SearchOutcome SearchWaves(ByteSource& source, CandidateTable& table, SearchProgress* progress,
                          const SearchOptions& options = SearchOptions());

}  // namespace wavelode
