// The fast driver and block tests against the plain offset-by-offset reference,
// on random and crafted sources, in every layout of reads, slices and threads:
// every entry of the table, the outcome and the last position shown.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "search/WaveBlock.h"
#include "search/WaveSearch.h"
#include "tests/search/DifferentialSources.h"
#include "tests/search/RecordingProgress.h"
#include "reference/ReferenceSearch.h"
#include "threading/ThreadRunner.h"

namespace wavelode::test {
namespace {

using test::DifferentialCase;
using test::kWalkLayouts;
using test::WalkLayout;

class SearchDifferentialTest : public testing::TestWithParam<DifferentialCase> {};

TEST_P(SearchDifferentialTest, MatchesReferenceSearch) {
  auto expectedTable = std::make_unique<CandidateTable>();
  test::RecordingProgress expectedShown;
  const auto referenceSource = GetParam().make();
  const SearchOutcome expected =
      reference::SearchWaves(*referenceSource, *expectedTable, &expectedShown);

  // Every other layout searches in a workspace kept from the earlier ones,
  // which changes its window size, vector unit and task count on the way.
  SearchWorkspace kept;
  for (const WalkLayout& layout : kWalkLayouts) {
    const bool reused = (&layout - kWalkLayouts) % 2 == 1;
    SCOPED_TRACE("window " + std::to_string(layout.windowOffsets) + ", slice " +
                 std::to_string(layout.sliceOffsets) + ", workers " +
                 std::to_string(layout.workers) + ", up to " + VectorUnitName(layout.widestUnit) +
                 (reused ? ", kept workspace" : ""));
    auto actualTable = std::make_unique<CandidateTable>();
    test::RecordingProgress actualShown;
    // Stale contents from an earlier search must not survive.
    actualTable->entries[kCandidateCapacity - 1].score = 1234;
    actualTable->current = 3;
    ThreadRunner runner(layout.workers);
    SearchOptions options;
    options.windowOffsets = layout.windowOffsets;
    options.sliceOffsets = layout.sliceOffsets;
    options.runner = &runner;
    options.widestVectorUnit = layout.widestUnit;
    if (reused) options.workspace = &kept;

    const auto source = GetParam().make();
    const SearchOutcome actual = SearchWaves(*source, *actualTable, &actualShown, options);

    EXPECT_EQ(actual.found, expected.found);
    EXPECT_EQ(actual.count, expected.count);
    EXPECT_EQ(actualTable->count, expectedTable->count);
    EXPECT_EQ(actualTable->current, expectedTable->current);
    // The display ends on the last crossing block; before it come only the
    // offsets reached as slices go into the table.
    std::vector<std::int32_t> walked = actualShown.positions;
    if (!expectedShown.positions.empty()) {
      ASSERT_FALSE(walked.empty());
      EXPECT_EQ(walked.back(), expectedShown.positions.back());
      walked.pop_back();
    }
    for (std::size_t k = 0; k < walked.size(); ++k) {
      ASSERT_EQ(walked[k] % layout.sliceOffsets, 0) << "shown " << walked[k];
      if (k > 0) {
        ASSERT_LT(walked[k - 1], walked[k]);
      }
    }
    // Entries past count are never shown but stay as the search left them.
    for (int i = 0; i < kCandidateCapacity; ++i) {
      const Candidate& a = actualTable->entries[i];
      const Candidate& e = expectedTable->entries[i];
      ASSERT_EQ(a.position, e.position) << "entry " << i;
      ASSERT_EQ(a.score, e.score) << "entry " << i;
      ASSERT_EQ(a.samples, e.samples) << "entry " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, SearchDifferentialTest,
                         testing::ValuesIn(test::DifferentialSources()),
                         [](const testing::TestParamInfo<DifferentialCase>& info) {
                           return info.param.name;
                         });

// The block tests alone, on far more blocks than the searches reach: noise,
// few-level blocks (many repeats near the 16-position limit) and skewed ones.
TEST(BlockTestsDifferential, MatchReferenceOnRandomBlocks) {
  std::mt19937 random(2024);
  WaveBlock block;
  for (int round = 0; round < 30000; ++round) {
    const int levels = 1 + static_cast<int>(random() % 16);
    const int offset = static_cast<int>(random() % (17 - levels));
    for (auto& byte : block) byte = static_cast<std::uint8_t>(offset + random() % levels);
    // Some blocks copy one wave into others, partly, to sit on the limit.
    if (round % 3 == 0) {
      const int from = static_cast<int>(random() % 8);
      const int to = static_cast<int>(random() % 8);
      const int keep = 14 + static_cast<int>(random() % 6);
      for (int k = 0; k < keep; ++k) block[32 * to + k] = block[32 * from + k];
    }
    ASSERT_EQ(EveryWaveCrossesMid(block.data()), reference::EveryWaveCrossesMid(block.data()))
        << "round " << round;
    ASSERT_EQ(ScoreWaveBlock(block.data()), reference::ScoreWaveBlock(block.data()))
        << "round " << round;
  }
}

}  // namespace
}  // namespace wavelode::test
