// The list of blocks the command line shows and its ranks refer to, in
// either mode: distinct (every offset probed; the blocks that do not overlap
// and weigh most together, the best first) or the window's own list. Scan,
// save and export all take their ranks from here, so a rank means the same
// block everywhere.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "search/AcceptedBlocks.h"
#include "search/ByteSource.h"
#include "search/RankedBlocks.h"
#include "search/TaskRunner.h"
#include "search/WaveLayout.h"
#include "search/WaveBlock.h"
#include "search/WaveSearch.h"

namespace wavelode {

enum class ListingMode {
  kDistinct,  // every offset probed; the heaviest choice of blocks that do not overlap
  kWindow,    // exactly the window's list: stop at 3000 accepted, best 99, overlaps and all
};

// The listing length unless the user asks otherwise, the same as the window's.
constexpr std::int64_t kDefaultListingLimit = 99;

// The front ends' lowest index in the packed layouts unless the user asks
// otherwise. Packed, every byte holds two samples, so any data passes the
// tests and random bytes score about 271 (spread about 18). The best block
// the list held was 385 in 256 MiB of random bytes, 398 in the benchmark's
// 100 MiB of /usr/lib, 361 in 150 MB of shared libraries and 385 in 100 MB
// of /usr/bin (scripts/packed-indices.sh), both packed layouts alike (their
// indices of the same bytes are equal); the example's sets score 596 to 732.
// So 400, the lowest round figure above them all.
constexpr std::int32_t kPackedMinScore = 400;

struct ListingOptions {
  ListingMode mode = ListingMode::kDistinct;
  WaveLayout layout = WaveLayout::kByte;      // kWindow reads kByte only
  std::int32_t minScore = kAcceptScore;       // distinct only; kAcceptScore or more
  std::int64_t limit = kDefaultListingLimit;  // distinct only; 0 lists every kept block
};

struct BlockListing {
  std::vector<ListedBlock> blocks;  // best first; rank r is blocks[r - 1]
  std::int64_t accepted = 0;        // blocks that passed the tests (window: until it stopped)
  std::int64_t kept = 0;            // distinct: chosen by the rule; window: held in its table
  std::int64_t belowMinScore = 0;   // kept, but under minScore
  std::int64_t cutByLimit = 0;      // kept and over minScore, but past the limit
  bool stopped = false;             // window: the search stopped at its 3000th accepted block
  std::int64_t stoppedAt = -1;      // window: that block's offset
  // The source's ReadError() when a read failed: `blocks` is then empty,
  // since a half-read source proves nothing...
  std::string readError;
  // ...but the distinct walk keeps here, best first, what it found before
  // the failure (the counts above are of those), for a caller that shows it
  // for what it is.
  std::vector<ListedBlock> blocksBeforeFailure;
};

// Searches `source` as `options` say. The caller refuses sources of
// kMaxSourceSize bytes or more. `progress` may be null; it is told on this
// thread only. `runner` (may be null: one task, reading forward on this
// thread) runs the walk on several threads.
BlockListing ListBlocks(ByteSource& source, const ListingOptions& options, ReadProgress* progress,
                        TaskRunner* runner = nullptr);

// Hands every accepted block of a source to the sink, in offset order, and
// returns the read error as VisitAcceptedBlocks does.
using AcceptedWalk = std::function<std::string(AcceptedBlockSink& sink)>;

// The distinct listing of the blocks `walk` hands over, as `options` say:
// what ListBlocks lists, on any walk (a benchmark's reference walks a copy
// held in memory, offset by offset).
BlockListing ListWalked(const ListingOptions& options, const AcceptedWalk& walk);

}  // namespace wavelode
