// Both listings behind one call: the default one streams accepted blocks
// through the heaviest choice of blocks that do not overlap into the
// ranking; the window's runs the window's own search and reads what its
// table holds.
#include "search/BlockListing.h"

#include <algorithm>
#include <memory>

#include "search/CandidateTable.h"
#include "search/HeaviestDisjointBlocks.h"
#include "search/WaveSearch.h"

namespace wavelode {

BlockListing ListWalked(const ListingOptions& options, const AcceptedWalk& walk) {
  RankedBlocks ranked(options.minScore, options.limit);
  HeaviestDisjointBlocks chooser(LayoutBlockBytes(options.layout), ranked);
  const std::string readError = walk(chooser);
  chooser.Finish();
  BlockListing listing;
  if (!readError.empty()) {
    listing.readError = readError;
    listing.blocksBeforeFailure = ranked.Take();
  } else {
    listing.blocks = ranked.Take();
  }
  // Counted for the blocks before a failure as well: a caller that shows
  // them shows their counts with them.
  listing.accepted = chooser.Accepted();
  listing.kept = chooser.Chosen();
  listing.belowMinScore = ranked.BelowMinScore();
  listing.cutByLimit = ranked.CutByLimit();
  return listing;
}

namespace {

BlockListing ListDistinct(ByteSource& source, const ListingOptions& options, ReadProgress* progress,
                          TaskRunner* runner) {
  return ListWalked(options, [&](AcceptedBlockSink& sink) {
    return VisitAcceptedBlocks(source, options.layout, sink, progress, EveryBlockOptions(runner));
  });
}

BlockListing ListAsWindow(ByteSource& source, ReadProgress* progress, TaskRunner* runner) {
  // About 0.8 MB: on the heap, once per source.
  const auto table = std::make_unique<CandidateTable>();
  PositionsAsBytesRead shown(progress);
  SearchOptions searchOptions;
  searchOptions.runner = runner;
  const SearchOutcome outcome = SearchWaves(source, *table, &shown, searchOptions);

  BlockListing listing;
  if (!outcome.readError.empty()) {
    listing.readError = outcome.readError;
    return listing;
  }
  for (int i = 0; i < table->count; ++i) {
    const Candidate& c = table->entries[i];
    listing.blocks.push_back({c.position, c.score, c.samples});
  }
  // The table keeps every accepted block past the browsable ones until the
  // next search clears it to zero, and accepted indices are never zero.
  std::int64_t held = 0;
  std::int64_t furthest = -1;
  while (held < kCandidateCapacity && table->entries[held].score >= kAcceptScore) {
    furthest = std::max<std::int64_t>(furthest, table->entries[held].position);
    ++held;
  }
  listing.accepted = held;
  listing.kept = held;
  listing.cutByLimit = held - table->count;
  listing.stopped = held == kCandidateCapacity;
  if (listing.stopped) listing.stoppedAt = furthest;
  return listing;
}

}  // namespace

BlockListing ListBlocks(ByteSource& source, const ListingOptions& options, ReadProgress* progress,
                        TaskRunner* runner) {
  return options.mode == ListingMode::kWindow ? ListAsWindow(source, progress, runner)
                                              : ListDistinct(source, options, progress, runner);
}

}  // namespace wavelode
