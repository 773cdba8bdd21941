// The --window listing against the window's own list, taken from the plain
// reference search, on every differential source: the same blocks in the
// same order, and the stop at 3000 accepted blocks reported where it happened.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "search/AcceptedBlocks.h"
#include "search/BlockListing.h"
#include "search/WaveSearch.h"
#include "tests/search/DifferentialSources.h"
#include "tests/search/ReferenceSearch.h"

namespace wavelode {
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
  const BlockListing listing = ListBlocks(*source, options, nullptr);

  ASSERT_EQ(listing.blocks.size(), static_cast<std::size_t>(table->count));
  for (int i = 0; i < table->count; ++i) {
    EXPECT_EQ(listing.blocks[i].position, table->entries[i].position) << "rank " << i + 1;
    EXPECT_EQ(listing.blocks[i].score, table->entries[i].score) << "rank " << i + 1;
    EXPECT_EQ(listing.blocks[i].samples, table->entries[i].samples) << "rank " << i + 1;
  }

  const auto honest = GetParam().make();
  if (!HonestSize(*honest)) return;  // the walk reads to the end of the data, the window to its measured size
  FirstAccepted accepted;
  VisitAcceptedBlocks(*honest, WaveLayout::kByte, accepted, nullptr);
  const bool stops = accepted.count >= 3000;
  EXPECT_EQ(listing.stopped, stops);
  EXPECT_EQ(listing.accepted, stops ? 3000 : accepted.count);
  EXPECT_EQ(listing.stoppedAt, stops ? accepted.positions[2999] : -1);
  EXPECT_EQ(listing.cutByLimit, listing.accepted - table->count);
}

INSTANTIATE_TEST_SUITE_P(Sources, WindowListingTest, testing::ValuesIn(test::DifferentialSources()),
                         [](const testing::TestParamInfo<DifferentialCase>& info) { return info.param.name; });

}  // namespace
}  // namespace wavelode
