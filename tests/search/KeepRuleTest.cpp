// The distinct listing against the plain reference: the streaming keep rule
// on crafted streams of accepted blocks, then the whole walk, rule and
// ranking on byte sources, in every layout, with thresholds and limits.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "search/BlockListing.h"
#include "search/OverlapKeeper.h"
#include "tests/search/NaiveListing.h"
#include "tests/search/TestWaves.h"

namespace wavelode {
namespace {

using test::NaiveBlock;

struct Scored {
  std::int64_t position;
  std::int32_t score;
};

class KeptPositions : public AcceptedBlockSink {
 public:
  void Accept(const AcceptedBlock& block) override { positions.push_back(block.position); }
  std::vector<std::int64_t> positions;
};

std::vector<std::int64_t> StreamThroughKeeper(const std::vector<Scored>& stream, int blockBytes) {
  KeptPositions kept;
  OverlapKeeper keeper(blockBytes, kept);
  const WaveBlock samples{};
  for (const Scored& s : stream) keeper.Accept({s.position, s.score, samples.data()});
  keeper.Finish();
  EXPECT_EQ(keeper.Accepted(), static_cast<std::int64_t>(stream.size()));
  EXPECT_EQ(keeper.Kept(), static_cast<std::int64_t>(kept.positions.size()));
  return kept.positions;
}

std::vector<std::int64_t> NaiveKeptPositions(const std::vector<Scored>& stream, int blockBytes) {
  std::vector<NaiveBlock> accepted;
  for (const Scored& s : stream) accepted.push_back({s.position, s.score, {}});
  std::vector<std::int64_t> positions;
  for (const NaiveBlock& block : test::NaiveKept(accepted, blockBytes))
    positions.push_back(block.position);
  return positions;
}

struct StreamCase {
  std::string name;
  int blockBytes;
  std::vector<Scored> stream;
  std::vector<std::int64_t> kept;
};

std::vector<Scored> Run(std::int64_t count, std::int32_t firstScore, std::int32_t step) {
  std::vector<Scored> stream;
  for (std::int64_t p = 0; p < count; ++p)
    stream.push_back({p, firstScore + static_cast<std::int32_t>(p) * step});
  return stream;
}

std::vector<StreamCase> StreamCases() {
  return {
      {"middle of a chain wins", 256, {{0, 300}, {100, 400}, {200, 300}}, {100}},
      {"ends of a chain win", 256, {{0, 400}, {200, 300}, {400, 400}}, {0, 400}},
      {"equal indices: smaller offset", 256, {{0, 300}, {100, 300}, {200, 300}}, {0}},
      // 400 overlaps only 200, which is not kept itself but still outranks it.
      {"equal indices along a chain: only the first", 256, {{0, 300}, {200, 300}, {400, 300}}, {0}},
      {"one byte less than a block apart", 256, {{0, 300}, {255, 400}}, {255}},
      {"exactly a block apart", 256, {{0, 300}, {256, 400}}, {0, 256}},
      {"packed: one byte less than a block apart", 128, {{0, 400}, {127, 300}}, {0}},
      {"packed: exactly a block apart", 128, {{0, 400}, {128, 300}}, {0, 128}},
      {"a lower block between two kept ones", 256, {{0, 500}, {255, 200}, {510, 500}}, {0, 510}},
      {"rising run: the last", 256, Run(1000, 200, 1), {999}},
      {"falling run: the first", 256, Run(1000, 1200, -1), {0}},
      {"flat run: the first", 256, Run(1000, 352, 0), {0}},
  };
}

TEST(KeepRule, CraftedStreamsKeepWhatTheRuleSays) {
  for (const StreamCase& c : StreamCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StreamThroughKeeper(c.stream, c.blockBytes), c.kept);
    EXPECT_EQ(NaiveKeptPositions(c.stream, c.blockBytes), c.kept);
  }
}

TEST(KeepRule, RandomStreamsMatchTheNaiveRule) {
  std::mt19937 random(77);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int blockBytes = round % 2 == 0 ? 256 : 128;
    std::vector<Scored> stream;
    std::int64_t p = 0;
    for (int k = 0; k < 800; ++k) {
      p += 1 + static_cast<std::int64_t>(random() % (round % 4 < 2 ? 8 : 300));
      // Few distinct indices, so that ties are common.
      stream.push_back({p, 200 + static_cast<std::int32_t>(random() % (round % 3 == 0 ? 4 : 200))});
    }
    EXPECT_EQ(StreamThroughKeeper(stream, blockBytes), NaiveKeptPositions(stream, blockBytes));
  }
}

using Bytes = std::vector<std::uint8_t>;

Bytes RandomLevels(std::uint32_t seed, std::size_t size, int levels) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random() % levels);
  return bytes;
}

Bytes RandomBytes(std::uint32_t seed, std::size_t size) {
  return RandomLevels(seed, size, 256);
}

// `noise` bytes of random levels 0..15, an ordinary byte, the block, another ordinary byte.
Bytes SetAfterNoise(std::size_t noise, const WaveBlock& block) {
  Bytes bytes = RandomLevels(5, noise, 16);
  bytes.push_back(0xA5);
  bytes.insert(bytes.end(), block.begin(), block.end());
  bytes.push_back(0xA5);
  return bytes;
}

WaveBlock RotatedRamps() {
  return test::BlockOf({test::Ramp(), test::RotatedLeft(test::Ramp(), 4),
                        test::RotatedLeft(test::Ramp(), 8), test::RotatedLeft(test::Ramp(), 12),
                        test::RotatedLeft(test::Ramp(), 16), test::RotatedLeft(test::Ramp(), 20),
                        test::RotatedLeft(test::Ramp(), 24), test::RotatedLeft(test::Ramp(), 28)});
}

ListingOptions Options(WaveLayout layout, std::int32_t minScore = 200, std::int64_t limit = 99) {
  ListingOptions options;
  options.layout = layout;
  options.minScore = minScore;
  options.limit = limit;
  return options;
}

struct ListingCase {
  std::string name;
  Bytes bytes;
  ListingOptions options;
};

std::vector<ListingCase> ListingCases() {
  const Bytes noisySet = SetAfterNoise(5000, RotatedRamps());
  return {
      {"empty", {}, Options(WaveLayout::kByte)},
      {"less than a block", RandomLevels(1, 255, 16), Options(WaveLayout::kByte)},
      {"a set after noise", noisySet, Options(WaveLayout::kByte)},
      {"a set after noise, limit 3", noisySet, Options(WaveLayout::kByte, 200, 3)},
      {"a set after noise, all", noisySet, Options(WaveLayout::kByte, 200, 0)},
      {"a set after noise, index 330 or more", noisySet, Options(WaveLayout::kByte, 330, 0)},
      {"flat alternating run", test::AlternatingRun(3000), Options(WaveLayout::kByte)},
      {"sparse nibbles among ordinary bytes",
       [] {
         Bytes bytes = RandomLevels(9, 10000, 16);
         std::mt19937 random(10);
         for (auto& byte : bytes) {
           if (random() % 400 == 0) byte = 0xEE;
         }
         return bytes;
       }(),
       Options(WaveLayout::kByte, 200, 0)},
      {"packed-hi on random bytes", RandomBytes(11, 4000),
       Options(WaveLayout::kPackedHighFirst, 200, 0)},
      {"packed-lo on random bytes, limit 7", RandomBytes(12, 4000),
       Options(WaveLayout::kPackedLowFirst, 200, 7)},
      {"packed-hi, less than a block", RandomBytes(13, 127), Options(WaveLayout::kPackedHighFirst)},
  };
}

TEST(DistinctListing, MatchesTheNaiveReference) {
  for (const ListingCase& c : ListingCases()) {
    SCOPED_TRACE(c.name);
    MemorySource source(c.bytes);
    const BlockListing actual = ListBlocks(source, c.options, nullptr);
    const BlockListing expected = test::NaiveListing(c.bytes, c.options);
    EXPECT_EQ(actual.accepted, expected.accepted);
    EXPECT_EQ(actual.kept, expected.kept);
    EXPECT_EQ(actual.belowMinScore, expected.belowMinScore);
    EXPECT_EQ(actual.cutByLimit, expected.cutByLimit);
    EXPECT_FALSE(actual.stopped);
    ASSERT_EQ(actual.blocks.size(), expected.blocks.size());
    for (std::size_t i = 0; i < actual.blocks.size(); ++i) {
      EXPECT_EQ(actual.blocks[i].position, expected.blocks[i].position) << "rank " << i + 1;
      EXPECT_EQ(actual.blocks[i].score, expected.blocks[i].score) << "rank " << i + 1;
      EXPECT_EQ(actual.blocks[i].samples, expected.blocks[i].samples) << "rank " << i + 1;
    }
  }
}

// The case the distinct mode exists for: noise fills the window's table
// before the search reaches the set, while the distinct listing ranks it first.
TEST(DistinctListing, FindsTheSetThatTheWindowsSearchStopsBefore) {
  const Bytes bytes = SetAfterNoise(5000, RotatedRamps());
  const std::int64_t setAt = 5001;
  MemorySource source(bytes);
  ListingOptions window;
  window.mode = ListingMode::kWindow;

  const BlockListing distinct = ListBlocks(source, ListingOptions{}, nullptr);
  const BlockListing windows = ListBlocks(source, window, nullptr);

  ASSERT_FALSE(distinct.blocks.empty());
  EXPECT_EQ(distinct.blocks[0].position, setAt);
  EXPECT_EQ(distinct.blocks[0].score, 416);
  const std::vector<NaiveBlock> accepted = test::NaiveAccepted(bytes, WaveLayout::kByte);
  ASSERT_GT(accepted.size(), 3000u);
  EXPECT_TRUE(windows.stopped);
  EXPECT_EQ(windows.accepted, 3000);
  EXPECT_EQ(windows.stoppedAt, accepted[2999].position);
  EXPECT_LT(windows.stoppedAt, setAt);
  EXPECT_EQ(windows.blocks.size(), 99u);
  EXPECT_EQ(windows.cutByLimit, 3000 - 99);
}

}  // namespace
}  // namespace wavelode
