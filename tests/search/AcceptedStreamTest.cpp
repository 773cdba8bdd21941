// Every accepted block the walk hands a sink, in each way of storing
// samples, against the plain reference that reads and tests a block at
// every offset, on the differential sources and in every layout of reads,
// slices, threads and vector units: positions, indices and samples, the read
// error, and the stop of a sink that has no room left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "search/AcceptedBlocks.h"
#include "search/WaveBlock.h"
#include "tests/search/DifferentialSources.h"
#include "reference/ReferenceSearch.h"
#include "threading/ThreadRunner.h"

namespace wavelode::test {
namespace {

using test::DifferentialCase;
using test::kWalkLayouts;
using test::WalkLayout;

// Positions and indices of the blocks handed over, and how many of them
// arrived with samples other than those the source holds there.
class StreamRecorder : public AcceptedBlockSink {
 public:
  StreamRecorder(ByteSource& source, WaveLayout layout, std::int64_t room)
      : source_(source), layout_(layout), room_(room) {}
  void Accept(const AcceptedBlock& block) override {
    blocks.push_back({block.position, block.score});
    std::uint8_t bytes[kBlockSize] = {};
    WaveBlock expected;
    source_.ReadAt(block.position, bytes, static_cast<std::size_t>(LayoutBlockBytes(layout_)));
    reference::UnpackBlock(layout_, bytes, expected.data());
    if (std::memcmp(expected.data(), block.samples, kBlockSize) != 0) ++wrongSamples;
  }
  std::int64_t Room() const override { return room_ - static_cast<std::int64_t>(blocks.size()); }

  std::vector<std::pair<std::int64_t, std::int32_t>> blocks;
  int wrongSamples = 0;

 private:
  ByteSource& source_;
  WaveLayout layout_;
  std::int64_t room_;
};

class AcceptedStreamTest : public testing::TestWithParam<DifferentialCase> {};

TEST_P(AcceptedStreamTest, MatchesEveryOffset) {
  constexpr std::int64_t kUnlimited = std::int64_t{1} << 40;
  SearchWorkspace kept;
  for (const WaveLayout layout :
       {WaveLayout::kByte, WaveLayout::kPackedHighFirst, WaveLayout::kPackedLowFirst}) {
    const auto referenceSource = GetParam().make();
    StreamRecorder expected(*referenceSource, layout, kUnlimited);
    const std::string expectedError =
        reference::VisitAcceptedBlocks(*referenceSource, layout, expected);
    ASSERT_EQ(expected.wrongSamples, 0);

    // Every other layout walks in a workspace kept from the earlier walks,
    // of this way of storing samples and the one before; every third stops
    // on its seventh block, as a sink with room for seven.
    for (const WalkLayout& walk : kWalkLayouts) {
      const std::ptrdiff_t index = &walk - kWalkLayouts;
      const bool reused = (index + static_cast<int>(layout)) % 2 == 1;
      const std::int64_t room = index % 3 == 2 ? 7 : kUnlimited;
      SCOPED_TRACE(std::string(LayoutName(layout)) + ", window " +
                   std::to_string(walk.windowOffsets) + ", slice " +
                   std::to_string(walk.sliceOffsets) + ", workers " + std::to_string(walk.workers) +
                   ", up to " + VectorUnitName(walk.widestUnit) +
                   (reused ? ", kept workspace" : "") + (room == 7 ? ", room for 7" : ""));
      ThreadRunner runner(walk.workers);
      SearchOptions options;
      options.windowOffsets = walk.windowOffsets;
      options.sliceOffsets = walk.sliceOffsets;
      options.runner = &runner;
      options.widestVectorUnit = walk.widestUnit;
      if (reused) options.workspace = &kept;
      const auto source = GetParam().make();
      const auto checkSource = GetParam().make();
      StreamRecorder actual(*checkSource, layout, room);
      const std::string error = VisitAcceptedBlocks(*source, layout, actual, nullptr, options);

      const auto wanted = static_cast<std::size_t>(
          std::min<std::int64_t>(room, static_cast<std::int64_t>(expected.blocks.size())));
      const std::vector<std::pair<std::int64_t, std::int32_t>> prefix(
          expected.blocks.begin(), expected.blocks.begin() + static_cast<std::ptrdiff_t>(wanted));
      ASSERT_EQ(actual.blocks, prefix);
      EXPECT_EQ(actual.wrongSamples, 0);
      if (room == kUnlimited) {
        EXPECT_EQ(error, expectedError);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, AcceptedStreamTest,
                         testing::ValuesIn(test::DifferentialSources()),
                         [](const testing::TestParamInfo<DifferentialCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace wavelode::test
