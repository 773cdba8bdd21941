// The windowed driver and the fast block tests against the plain offset-by-offset
// reference, on random and crafted sources: every result and every shown position.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "search/WaveBlock.h"
#include "search/WaveSearch.h"
#include "tests/search/DifferentialSources.h"
#include "tests/search/RecordingProgress.h"
#include "tests/search/ReferenceSearch.h"

namespace wavelode {
namespace {

using test::DifferentialCase;

class SearchDifferentialTest : public testing::TestWithParam<DifferentialCase> {};

TEST_P(SearchDifferentialTest, MatchesReferenceSearch) {
  auto expectedTable = std::make_unique<CandidateTable>();
  auto actualTable = std::make_unique<CandidateTable>();
  test::RecordingProgress expectedShown;
  test::RecordingProgress actualShown;
  // Stale contents from an earlier search must not survive in either.
  actualTable->entries[kCandidateCapacity - 1].score = 1234;
  actualTable->current = 3;

  const auto referenceSource = GetParam().make();
  const auto source = GetParam().make();
  const SearchOutcome expected =
      reference::SearchWaves(*referenceSource, *expectedTable, &expectedShown);
  const SearchOutcome actual = SearchWaves(*source, *actualTable, &actualShown);

  EXPECT_EQ(actual.found, expected.found);
  EXPECT_EQ(actual.count, expected.count);
  EXPECT_EQ(actualTable->count, expectedTable->count);
  EXPECT_EQ(actualTable->current, expectedTable->current);
  ASSERT_EQ(actualShown.positions, expectedShown.positions);
  // Entries past count are never shown but stay as the search left them.
  for (int i = 0; i < kCandidateCapacity; ++i) {
    const Candidate& a = actualTable->entries[i];
    const Candidate& e = expectedTable->entries[i];
    ASSERT_EQ(a.position, e.position) << "entry " << i;
    ASSERT_EQ(a.score, e.score) << "entry " << i;
    ASSERT_EQ(a.samples, e.samples) << "entry " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, SearchDifferentialTest, testing::ValuesIn(test::DifferentialSources()),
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
}  // namespace wavelode
