// libFuzzer target: the fast search against the offset-by-offset reference on
// any bytes, in the read window, slice, thread count and vector unit the
// input's first bytes choose, with a measured size that may disagree with the
// data: the window's table, and the accepted blocks the walk hands a sink in
// each way of storing samples; and the default list, in the layout they
// choose, against the plain listing that scores every offset and makes the
// choice of blocks at once.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/KeptThreadRunner.h"
#include "fuzz/ReferenceSource.h"
#include "search/AcceptedBlocks.h"
#include "search/BlockListing.h"
#include "search/WaveSearch.h"
#include "tests/search/NaiveListing.h"
#include "tests/search/RecordingProgress.h"
#include "reference/ReferenceSearch.h"
#include "tests/search/TestSources.h"

namespace {

using namespace wavelode;

[[noreturn]] void Mismatch(const char* what, long at) {
  std::fprintf(stderr, "fast search differs from the reference: %s (%ld)\n", what, at);
  std::abort();
}

// Inputs are mostly runs: a byte pair (value, length) widens into up to 256
// copies, so that short inputs still make blocks, runs and acceptances.
std::vector<std::uint8_t> Widen(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t k = 0; k + 1 < size; k += 2)
    bytes.insert(bytes.end(), std::size_t{data[k + 1]} + 1, data[k]);
  return bytes;
}

// The reference's accepted blocks: position and index. Their samples are the
// source's bytes at the position, unpacked, so they are not kept: where
// every offset is accepted, a copy of each block's samples came to a
// thousand times the input's size, and growing it dominated each run.
struct Accepted {
  std::int64_t position;
  std::int32_t score;
};

class Recorder : public AcceptedBlockSink {
 public:
  explicit Recorder(std::vector<Accepted>& blocks) : blocks_(blocks) { blocks_.clear(); }
  void Accept(const AcceptedBlock& block) override {
    blocks_.push_back({block.position, block.score});
  }

 private:
  std::vector<Accepted>& blocks_;
};

// Checks each block the fast walk hands over as it comes: the reference's
// next one, with the samples the source holds there.
class Checker : public AcceptedBlockSink {
 public:
  Checker(const std::vector<Accepted>& wanted, const std::vector<std::uint8_t>& bytes,
          WaveLayout layout)
      : wanted_(wanted), bytes_(bytes), layout_(layout) {}
  void Accept(const AcceptedBlock& block) override {
    const int at = static_cast<int>(layout_);
    if (next_ == wanted_.size() || block.position != wanted_[next_].position)
      Mismatch("accepted positions", at);
    if (block.score != wanted_[next_].score) Mismatch("accepted indices", at);
    // The reference read a whole block there, so the bytes hold it.
    std::uint8_t samples[kBlockSize];
    reference::UnpackBlock(layout_, bytes_.data() + block.position, samples);
    if (std::memcmp(samples, block.samples, kBlockSize) != 0) Mismatch("accepted samples", at);
    ++next_;
  }
  bool AllSeen() const { return next_ == wanted_.size(); }

 private:
  const std::vector<Accepted>& wanted_;
  const std::vector<std::uint8_t>& bytes_;
  WaveLayout layout_;
  std::size_t next_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  SearchOptions options;
  options.windowOffsets = 1 + (data[0] | data[1] << 8);
  options.sliceOffsets = 1 + (data[2] | data[3] << 8) * (1 + (data[4] >> 4));
  static KeptThreadRunner runner(3);
  runner.SetWorkers(1 + (data[4] & 3) % 3);
  options.runner = &runner;
  // Mostly the memory of earlier searches, as a front end that searches
  // again and again keeps it; now and then fresh memory.
  static SearchWorkspace kept;
  if (data[5] % 8 != 7) options.workspace = &kept;
  static constexpr VectorUnit kUnits[] = {VectorUnit::kNone, VectorUnit::kSse2, VectorUnit::kAvx2,
                                          VectorUnit::kAvx512};
  options.widestVectorUnit = kUnits[(data[4] >> 2) & 3];
  // Sometimes the measured size cuts the data short or runs past it.
  const std::vector<std::uint8_t> bytes = Widen(data + 6, size - 6);
  // At most about 256 slices: a task may wait for another at each, and on a
  // busy machine every wait costs a time slice, so 1-offset slices over
  // 100 KB took minutes. Slices shorter than a block still come with any
  // input below 64 KB.
  options.sliceOffsets =
      std::max<std::int64_t>(options.sliceOffsets, static_cast<std::int64_t>(bytes.size()) / 256);
  const std::int64_t claimed = data[5] < 200
                                   ? static_cast<std::int64_t>(bytes.size())
                                   : static_cast<std::int64_t>(bytes.size()) + (data[5] - 228) * 97;

  ReferenceSource referenceSource(bytes, claimed);
  test::MisreportingSource fastSource(bytes, claimed);
  // Tables of 3000 entries, made once: a fresh pair per input spent most of
  // the time in allocation and page faults. Each starts with the entries of
  // the input before, so an entry a search fails to clear shows up.
  static CandidateTable* const expected = new CandidateTable();
  static CandidateTable* const actual = new CandidateTable();
  test::RecordingProgress expectedShown;
  test::RecordingProgress actualShown;
  const SearchOutcome e = reference::SearchWaves(referenceSource, *expected, &expectedShown);
  const SearchOutcome a = SearchWaves(fastSource, *actual, &actualShown, options);

  if (a.found != e.found) Mismatch("found", a.found);
  if (a.count != e.count || actual->count != expected->count) Mismatch("count", a.count);
  if (!expectedShown.positions.empty() &&
      (actualShown.positions.empty() ||
       actualShown.positions.back() != expectedShown.positions.back())) {
    Mismatch("last position shown", expectedShown.positions.back());
  }
  for (int i = 0; i < kCandidateCapacity; ++i) {
    const Candidate& x = actual->entries[i];
    const Candidate& y = expected->entries[i];
    if (x.position != y.position || x.score != y.score || x.samples != y.samples)
      Mismatch("entry", i);
  }

  for (const WaveLayout layout :
       {WaveLayout::kByte, WaveLayout::kPackedHighFirst, WaveLayout::kPackedLowFirst}) {
    ReferenceSource referenceBlocks(bytes, claimed);
    test::MisreportingSource fastBlocks(bytes, claimed);
    // Kept from input to input: memory that grows only on a larger input.
    static std::vector<Accepted>* const wantedBlocks = new std::vector<Accepted>();
    Recorder wanted(*wantedBlocks);
    const std::string wantedError = reference::VisitAcceptedBlocks(referenceBlocks, layout, wanted);
    Checker got(*wantedBlocks, bytes, layout);
    const std::string gotError = VisitAcceptedBlocks(fastBlocks, layout, got, nullptr, options);
    if (gotError != wantedError) Mismatch("walk's read error", static_cast<int>(layout));
    if (!got.AllSeen()) Mismatch("accepted positions", static_cast<int>(layout));
  }

  ListingOptions listingOptions;
  static constexpr WaveLayout kLayouts[] = {WaveLayout::kByte, WaveLayout::kPackedHighFirst,
                                            WaveLayout::kPackedLowFirst};
  listingOptions.layout = kLayouts[data[5] % 3];
  listingOptions.limit = 0;
  MemorySource listed(bytes);
  const BlockListing listing = ListBlocks(listed, listingOptions, nullptr, &runner);
  const BlockListing naive = test::NaiveListing(bytes, listingOptions);
  if (listing.accepted != naive.accepted) Mismatch("listing: accepted", listing.accepted);
  if (listing.kept != naive.kept || listing.blocks.size() != naive.blocks.size())
    Mismatch("listing: kept", listing.kept);
  for (std::size_t i = 0; i < naive.blocks.size(); ++i) {
    const ListedBlock& x = listing.blocks[i];
    const ListedBlock& y = naive.blocks[i];
    if (x.position != y.position || x.score != y.score || x.samples != y.samples)
      Mismatch("listing: rank", static_cast<long>(i) + 1);
  }
  return 0;
}
