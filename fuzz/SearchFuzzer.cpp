// libFuzzer target: the fast search against the offset-by-offset reference on
// any bytes, in the read window, slice, thread count and vector unit the
// input's first bytes choose, with a measured size that may disagree with the
// data: the window's table, and the accepted blocks the walk hands a sink in
// each way of storing samples.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "search/AcceptedBlocks.h"
#include "search/WaveSearch.h"
#include "tests/search/RecordingProgress.h"
#include "tests/search/ReferenceSearch.h"
#include "tests/search/TestSources.h"
#include "threading/ThreadRunner.h"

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

// Every block handed over: position, index and samples, one record each.
class Recorder : public AcceptedBlockSink {
 public:
  void Accept(const AcceptedBlock& block) override {
    positions.push_back(block.position);
    scores.push_back(block.score);
    samples.insert(samples.end(), block.samples, block.samples + kBlockSize);
  }
  std::vector<std::int64_t> positions;
  std::vector<std::int32_t> scores;
  std::vector<std::uint8_t> samples;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  SearchOptions options;
  options.windowOffsets = 1 + (data[0] | data[1] << 8);
  options.sliceOffsets = 1 + (data[2] | data[3] << 8) * (1 + (data[4] >> 4));
  ThreadRunner runner(1 + (data[4] & 3) % 3);
  options.runner = &runner;
  static constexpr VectorUnit kUnits[] = {VectorUnit::kNone, VectorUnit::kSse2, VectorUnit::kAvx2,
                                          VectorUnit::kAvx512};
  options.widestVectorUnit = kUnits[(data[4] >> 2) & 3];
  // Sometimes the measured size cuts the data short or runs past it.
  const std::vector<std::uint8_t> bytes = Widen(data + 6, size - 6);
  const std::int64_t claimed = data[5] < 200
                                   ? static_cast<std::int64_t>(bytes.size())
                                   : static_cast<std::int64_t>(bytes.size()) + (data[5] - 228) * 97;

  test::MisreportingSource referenceSource(bytes, claimed);
  test::MisreportingSource fastSource(bytes, claimed);
  auto expected = std::make_unique<CandidateTable>();
  auto actual = std::make_unique<CandidateTable>();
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
    test::MisreportingSource referenceBlocks(bytes, claimed);
    test::MisreportingSource fastBlocks(bytes, claimed);
    Recorder wanted;
    Recorder got;
    const std::string wantedError = reference::VisitAcceptedBlocks(referenceBlocks, layout, wanted);
    const std::string gotError = VisitAcceptedBlocks(fastBlocks, layout, got, nullptr, options);
    if (gotError != wantedError) Mismatch("walk's read error", static_cast<int>(layout));
    if (got.positions != wanted.positions) Mismatch("accepted positions", static_cast<int>(layout));
    if (got.scores != wanted.scores) Mismatch("accepted indices", static_cast<int>(layout));
    if (got.samples != wanted.samples) Mismatch("accepted samples", static_cast<int>(layout));
  }
  return 0;
}
