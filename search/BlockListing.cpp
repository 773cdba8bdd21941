// Both listings behind one call: the distinct one streams accepted blocks
// through the keep rule into the ranking; the window's runs the window's own
// search and reads what its table holds.
#include "search/BlockListing.h"

#include <algorithm>
#include <memory>

#include "search/CandidateTable.h"
#include "search/OverlapKeeper.h"
#include "search/WaveSearch.h"

namespace wavelode {
namespace {

// Reports every read of the source as progress, whatever engine reads it.
class ProgressSource : public ByteSource {
 public:
  ProgressSource(ByteSource& inner, ReadProgress* progress) : inner_(inner), progress_(progress) {}
  std::int64_t Size() const override { return inner_.Size(); }
  std::size_t ReadAt(std::int64_t offset, std::uint8_t* out, std::size_t n) override {
    const std::size_t got = inner_.ReadAt(offset, out, n);
    const std::int64_t reached = offset + static_cast<std::int64_t>(got);
    if (progress_ && reached > furthest_) {
      furthest_ = reached;
      progress_->BytesRead(reached);
    }
    return got;
  }

 private:
  ByteSource& inner_;
  ReadProgress* progress_;
  std::int64_t furthest_ = 0;
};

BlockListing ListDistinct(ByteSource& source, const ListingOptions& options, ReadProgress* progress) {
  RankedBlocks ranked(options.minScore, options.limit);
  OverlapKeeper keeper(LayoutBlockBytes(options.layout), ranked);
  VisitAcceptedBlocks(source, options.layout, keeper, progress);
  keeper.Finish();

  BlockListing listing;
  listing.blocks = ranked.Take();
  listing.accepted = keeper.Accepted();
  listing.kept = keeper.Kept();
  listing.belowMinScore = ranked.BelowMinScore();
  listing.cutByLimit = ranked.CutByLimit();
  return listing;
}

BlockListing ListAsWindow(ByteSource& source, ReadProgress* progress) {
  // About 0.8 MB: on the heap, once per source.
  const auto table = std::make_unique<CandidateTable>();
  ProgressSource reported(source, progress);
  SearchWaves(reported, *table, nullptr);

  BlockListing listing;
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

BlockListing ListBlocks(ByteSource& source, const ListingOptions& options, ReadProgress* progress) {
  return options.mode == ListingMode::kWindow ? ListAsWindow(source, progress)
                                              : ListDistinct(source, options, progress);
}

}  // namespace wavelode
