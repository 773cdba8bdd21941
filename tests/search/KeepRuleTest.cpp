// The distinct listing against the plain reference: the streaming choice of
// blocks on crafted streams of accepted blocks, then the whole walk, choice
// and ranking on byte sources, in every layout, with thresholds and limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "search/BlockListing.h"
#include "search/HeaviestDisjointBlocks.h"
#include "tests/search/NaiveListing.h"
#include "tests/search/TestWaves.h"

namespace wavelode::test {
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
  HeaviestDisjointBlocks chooser(blockBytes, kept);
  const WaveBlock samples{};
  for (const Scored& s : stream) chooser.Accept({s.position, s.score, samples.data()});
  chooser.Finish();
  EXPECT_EQ(chooser.Accepted(), static_cast<std::int64_t>(stream.size()));
  EXPECT_EQ(chooser.Chosen(), static_cast<std::int64_t>(kept.positions.size()));
  EXPECT_EQ(chooser.Settled(), 0);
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

// Runs: every offset from 0 accepted, weights 1 + p rising, 1001 - p
// falling, 153 flat.
std::vector<StreamCase> StreamCases() {
  return {
      {"middle of a chain wins", 256, {{0, 300}, {100, 400}, {200, 300}}, {100}},
      {"ends of a chain win", 256, {{0, 400}, {200, 300}, {400, 400}}, {0, 400}},
      {"equal indices: smaller offset", 256, {{0, 300}, {100, 300}, {200, 300}}, {0}},
      {"equal indices along a chain: both ends", 256, {{0, 300}, {200, 300}, {400, 300}}, {0, 400}},
      {"one byte less than a block apart", 256, {{0, 300}, {255, 400}}, {255}},
      {"exactly a block apart", 256, {{0, 300}, {256, 400}}, {0, 256}},
      {"packed: one byte less than a block apart", 128, {{0, 400}, {127, 300}}, {0}},
      {"packed: exactly a block apart", 128, {{0, 400}, {128, 300}}, {0, 128}},
      {"a lower block between two kept ones", 256, {{0, 500}, {255, 200}, {510, 500}}, {0, 510}},
      // Weights 501, 701, 501: the straddling block is lighter than the two.
      {"two sets outweigh the block straddling them",
       256,
       {{0, 700}, {128, 900}, {256, 700}},
       {0, 256}},
      {"one heavier block beats two lighter ones", 256, {{0, 300}, {128, 600}, {256, 300}}, {128}},
      // 100 + 100 against 200: equal weight, and two blocks are more than one.
      {"equal weight: more blocks win", 256, {{0, 299}, {100, 399}, {256, 299}}, {0, 256}},
      // {0, 256} and {128, 384} tie on weight and count: the choice standing stays.
      {"equal choices: the earlier blocks",
       256,
       {{0, 299}, {128, 299}, {256, 299}, {384, 299}},
       {0, 256}},
      // Weights 1 + 1 against 3.
      {"index 200 weighs 1, 202 weighs 3", 256, {{0, 200}, {200, 202}, {300, 200}}, {200}},
      {"rising run", 256, Run(1000, 200, 1), {231, 487, 743, 999}},
      {"falling run", 256, Run(1000, 1200, -1), {0, 256, 512, 768}},
      {"flat run", 256, Run(1000, 352, 0), {0, 256, 512, 768}},
      {"flat run, offsets 0..255", 256, Run(256, 352, 0), {0}},
      {"flat run, offsets 0..256", 256, Run(257, 352, 0), {0, 256}},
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

// Every offset accepted with indices spread like random nibbles' (about 271,
// spread 18): choices stay open for many blocks before they agree.
TEST(KeepRule, DenseRunsMatchTheNaiveRule) {
  std::mt19937 random(78);
  std::normal_distribution<double> index(271, 18);
  for (const int blockBytes : {256, 128}) {
    SCOPED_TRACE("block bytes " + std::to_string(blockBytes));
    std::vector<Scored> stream;
    for (std::int64_t p = 0; p < 40000; ++p)
      stream.push_back({p, std::max(200, static_cast<std::int32_t>(index(random)))});
    EXPECT_EQ(StreamThroughKeeper(stream, blockBytes), NaiveKeptPositions(stream, blockBytes));
  }
}

// Blocks every 128 bytes, each overlapping its neighbours, weighing 1 at
// offset 0 and 2 elsewhere: every block is taken, and which of the two
// interleaved choices wins depends on where the stream ends, so nothing is
// ever decided and every block's samples stay in play. The bound on those
// settles it as if the stream ended there (at the block at 128 * kMaxHeld,
// whose read-back takes the odd multiples of 128); the choice after it is
// decided as it goes. The plain rule would take the even multiples instead,
// one block more.
TEST(KeepRule, ChoicesKeptApartTooLongAreSettled) {
  const auto bound = static_cast<std::int64_t>(HeaviestDisjointBlocks::kMaxHeld);
  KeptPositions kept;
  HeaviestDisjointBlocks chooser(256, kept);
  const WaveBlock samples{};
  for (std::int64_t k = 0; k <= 2 * bound; ++k)
    chooser.Accept({128 * k, k == 0 ? 200 : 201, samples.data()});
  chooser.Finish();
  std::vector<std::int64_t> expected;
  for (std::int64_t k = 1; k < 2 * bound; k += 2) expected.push_back(128 * k);
  EXPECT_EQ(chooser.Settled(), 1);
  EXPECT_EQ(chooser.MostUndecided(), bound);
  EXPECT_EQ(kept.positions, expected);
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

// The whole listing against the reference's: counts, and every rank's offset, index and samples.
void ExpectReferenceListing(const Bytes& bytes, const ListingOptions& options) {
  MemorySource source(bytes);
  const BlockListing actual = ListBlocks(source, options, nullptr);
  const BlockListing expected = test::NaiveListing(bytes, options);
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

TEST(DistinctListing, MatchesTheNaiveReference) {
  for (const ListingCase& c : ListingCases()) {
    SCOPED_TRACE(c.name);
    ExpectReferenceListing(c.bytes, c.options);
  }
}

// One of the example's sets as example.bin holds it: index 732 at 2345,
// 640 at 1024.
WaveBlock ExampleSet(std::int64_t offset) {
  std::ifstream file(std::string(WAVELODE_SOURCE_DIR) + "/examples/example.bin", std::ios::binary);
  const Bytes example{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  WaveBlock set{};
  if (example.size() >= static_cast<std::size_t>(offset) + kBlockSize)
    std::copy_n(example.begin() + offset, kBlockSize, set.begin());
  return set;
}

// The samples as `layout` stores them: a byte each, or two to a byte (an odd
// last one paired with an 8, which goes on a run of 7, 8, 7, 8).
Bytes Stored(const Bytes& samples, WaveLayout layout) {
  if (layout == WaveLayout::kByte) return samples;
  Bytes bytes;
  for (std::size_t k = 0; k < samples.size(); k += 2) {
    const int first = samples[k];
    const int second = k + 1 < samples.size() ? samples[k + 1] : 8;
    bytes.push_back(static_cast<std::uint8_t>(
        layout == WaveLayout::kPackedHighFirst ? first << 4 | second : second << 4 | first));
  }
  return bytes;
}

struct Piece {
  Bytes samples;
  bool byteBefore;  // one byte of 7 (packed: 7 and 0) before it
};

// 1000 ordinary bytes (byte layout: 0xA5, above 15; packed: zeros, whose
// waves never cross the midline), the pieces, 100 more.
Bytes Fixture(WaveLayout layout, const std::vector<Piece>& pieces) {
  const std::uint8_t filler = layout == WaveLayout::kByte ? 0xA5 : 0x00;
  Bytes bytes(1000, filler);
  for (const Piece& piece : pieces) {
    if (piece.byteBefore) bytes.push_back(0x07);
    const Bytes stored = Stored(piece.samples, layout);
    bytes.insert(bytes.end(), stored.begin(), stored.end());
  }
  bytes.insert(bytes.end(), 100, filler);
  return bytes;
}

struct Listed {
  std::int64_t position;
  std::int32_t score;
  bool operator==(const Listed& other) const {
    return position == other.position && score == other.score;
  }
};

std::ostream& operator<<(std::ostream& out, const Listed& listed) {
  return out << listed.position << ": " << listed.score;
}

struct BackToBackCase {
  std::string name;
  std::vector<Piece> pieces;
  // Offsets in the byte layout; packed, each set past the filler takes half the bytes.
  std::vector<Listed> byteListing;
  std::vector<Listed> packedListing;
};

TEST(DistinctListing, ListsSetsStoredBackToBackEach) {
  const Bytes best = test::Bytes(ExampleSet(2345));
  const Bytes second = test::Bytes(ExampleSet(1024));
  const BackToBackCase cases[] = {
      {"the best set alone", {{best, false}}, {{1000, 732}}, {{1000, 732}}},
      {"the best set twice",
       {{best, false}, {best, false}},
       {{1000, 732}, {1256, 732}},
       {{1000, 732}, {1128, 732}}},
      {"the best set twice, a byte between",
       {{best, false}, {best, true}},
       {{1000, 732}, {1257, 732}},
       {{1000, 732}, {1129, 732}}},
      {"the best set three times",
       {{best, false}, {best, false}, {best, false}},
       {{1000, 732}, {1256, 732}, {1512, 732}},
       {{1000, 732}, {1128, 732}, {1256, 732}}},
      {"the best set three times, bytes between",
       {{best, false}, {best, true}, {best, true}},
       {{1000, 732}, {1257, 732}, {1514, 732}},
       {{1000, 732}, {1129, 732}, {1258, 732}}},
      {"the best set, then the second",
       {{best, false}, {second, false}},
       {{1000, 732}, {1256, 640}},
       {{1000, 732}, {1128, 640}}},
      {"the best set, a byte, the second",
       {{best, false}, {second, true}},
       {{1000, 732}, {1257, 640}},
       {{1000, 732}, {1129, 640}}},
      {"the second set, then the best",
       {{second, false}, {best, false}},
       {{1256, 732}, {1000, 640}},
       {{1128, 732}, {1000, 640}}},
      // Every block in these runs scores 352: equal weights, and the first wins.
      {"a run exactly one block long",
       {{test::AlternatingRun(256), false}},
       {{1000, 352}},
       {{1000, 352}}},
      {"a run one byte longer", {{test::AlternatingRun(257), false}}, {{1000, 352}}, {{1000, 352}}},
      {"a run two blocks long",
       {{test::AlternatingRun(512), false}},
       {{1000, 352}, {1256, 352}},
       {{1000, 352}, {1128, 352}}},
  };
  for (const BackToBackCase& c : cases) {
    for (const WaveLayout layout :
         {WaveLayout::kByte, WaveLayout::kPackedHighFirst, WaveLayout::kPackedLowFirst}) {
      SCOPED_TRACE(c.name + " as " + std::string(LayoutName(layout)));
      const Bytes bytes = Fixture(layout, c.pieces);
      MemorySource source(bytes);
      const BlockListing listing = ListBlocks(source, Options(layout, 200, 0), nullptr);
      std::vector<Listed> listed;
      for (const ListedBlock& block : listing.blocks)
        listed.push_back({block.position, block.score});
      EXPECT_EQ(listed, layout == WaveLayout::kByte ? c.byteListing : c.packedListing);
      ExpectReferenceListing(bytes, Options(layout, 200, 0));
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
}  // namespace wavelode::test
