// The --window listing against the window's own list, taken from the plain
// reference search, on every differential source: the same blocks in the
// same order, and the stop at 3000 accepted blocks reported where it happened,
// with the search on two threads; and a failed read empties either listing.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "search/AcceptedBlocks.h"
#include "search/BlockListing.h"
#include "search/WaveSearch.h"
#include "tests/search/DifferentialSources.h"
#include "reference/ReferenceSearch.h"
#include "tests/search/TestSources.h"
#include "tests/search/TestWaves.h"
#include "threading/ThreadRunner.h"

namespace wavelode::test {
namespace {

using test::DifferentialCase;

// True when the source holds exactly the bytes its measured size says.
bool HonestSize(ByteSource& source) {
  if (source.Size() < 0 || source.Size() >= kMaxSourceSize) return false;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(source.Size()) + 1);
  return source.ReadAt(0, bytes.data(), bytes.size()) == bytes.size() - 1;
}

// The offsets of the first 3000 accepted blocks. The walk is checked against
// the plain reference elsewhere, on smaller sources than these.
class FirstAccepted : public AcceptedBlockSink {
 public:
  void Accept(const AcceptedBlock& block) override {
    ++count;
    if (positions.size() < 3000) positions.push_back(block.position);
  }
  std::int64_t count = 0;
  std::vector<std::int64_t> positions;
};

class WindowListingTest : public testing::TestWithParam<DifferentialCase> {};

TEST_P(WindowListingTest, EqualsTheWindowsList) {
  const auto referenceSource = GetParam().make();
  const auto source = GetParam().make();
  auto table = std::make_unique<CandidateTable>();
  reference::SearchWaves(*referenceSource, *table, nullptr);
  ListingOptions options;
  options.mode = ListingMode::kWindow;
  ThreadRunner runner(2);
  const BlockListing listing = ListBlocks(*source, options, nullptr, &runner);
  EXPECT_EQ(listing.readError, "");

  ASSERT_EQ(listing.blocks.size(), static_cast<std::size_t>(table->count));
  for (int i = 0; i < table->count; ++i) {
    EXPECT_EQ(listing.blocks[i].position, table->entries[i].position) << "rank " << i + 1;
    EXPECT_EQ(listing.blocks[i].score, table->entries[i].score) << "rank " << i + 1;
    EXPECT_EQ(listing.blocks[i].samples, table->entries[i].samples) << "rank " << i + 1;
  }

  const auto honest = GetParam().make();
  if (!HonestSize(*honest))
    return;  // the walk reads to the end of the data, the window to its measured size
  FirstAccepted accepted;
  VisitAcceptedBlocks(*honest, WaveLayout::kByte, accepted, nullptr);
  const bool stops = accepted.count >= 3000;
  EXPECT_EQ(listing.stopped, stops);
  EXPECT_EQ(listing.accepted, stops ? 3000 : accepted.count);
  EXPECT_EQ(listing.stoppedAt, stops ? accepted.positions[2999] : -1);
  EXPECT_EQ(listing.cutByLimit, listing.accepted - table->count);
}

INSTANTIATE_TEST_SUITE_P(Sources, WindowListingTest, testing::ValuesIn(test::DifferentialSources()),
                         [](const testing::TestParamInfo<DifferentialCase>& info) {
                           return info.param.name;
                         });

// A read that fails in the first read or a later one: the reason comes back
// and nothing is listed, not even the blocks read before the failure.
TEST(ListBlocks, FailedReadListsNothingAndSaysWhy) {
  struct Case {
    const char* name;
    ListingMode mode;
    std::int64_t failAt;
  };
  const Case cases[] = {
      {"DistinctAtTheStart", ListingMode::kDistinct, 0},
      {"DistinctInALaterRead", ListingMode::kDistinct, 290000},
      {"WindowAtTheStart", ListingMode::kWindow, 0},
      {"WindowInALaterRead", ListingMode::kWindow, 290000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ordinary bytes, then blocks of 7 and 8 (accepted at every offset) on
    // both sides of the failure, past the first read of either walk; fewer
    // than 3000 before it, so the window's search does not stop first.
    std::vector<std::uint8_t> bytes(288000, 0xFF);
    const std::vector<std::uint8_t> waves = test::AlternatingRun(12000);
    bytes.insert(bytes.end(), waves.begin(), waves.end());
    test::FailingSource source(bytes, c.failAt, "Input/output error");
    ListingOptions options;
    options.mode = c.mode;
    const BlockListing listing = ListBlocks(source, options, nullptr);
    EXPECT_EQ(listing.readError, "Input/output error");
    EXPECT_TRUE(listing.blocks.empty());
  }
}

}  // namespace
}  // namespace wavelode::test
