// The search driver: walks a source offset by offset, tests and scores every
// 256-byte block that can still be a candidate, and fills the candidate table.
#pragma once

#include <cstdint>
#include <string>

#include "search/ByteSource.h"
#include "search/CandidateTable.h"

namespace wavelode {

// Blocks scoring this much or more are accepted.
constexpr std::int32_t kAcceptScore = 200;
// Sources of this size or more are refused: offsets are signed 32-bit.
constexpr std::int64_t kMaxSourceSize = std::int64_t{1} << 31;

// Told the offset of every block that passed the crossing test, before it is
// scored: the front ends show it as the search's progress.
class SearchProgress {
 public:
  virtual ~SearchProgress() = default;
  virtual void ShowPosition(std::int32_t position) = 0;
};

struct SearchOutcome {
  bool found = false;   // some block was accepted
  std::int32_t count = 0;  // browsable candidates, after the cut to 99
  // The source's ReadError() when a read failed: the search stopped there
  // and the table was emptied, since a half-read source proves nothing.
  std::string readError;
};

// Clears `table`, walks `source` from offset 0 and fills the table; stops at
// the end of the data (a short read: the source may have shrunk since it was
// measured), at a failed read, or when 3000 blocks were accepted, then cuts
// count to 99 and sets current to 0. The caller refuses sources of kMaxSourceSize or
// more before calling. `progress` may be null.
SearchOutcome SearchWaves(ByteSource& source, CandidateTable& table, SearchProgress* progress);

}  // namespace wavelode
