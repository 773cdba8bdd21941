// The example's wave sets in each layout, from the files the project's
// scripts make, and the single-offset check that saving by offset relies on.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "search/BlockAtOffset.h"
#include "search/BlockListing.h"
#include "tests/search/TestWaves.h"

namespace wavelode::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that can't be opened yields an empty vector, not an error, so callers have to check the
// size themselves. Binary mode keeps bytes that look like line ends unchanged.
Bytes Example(const std::string& name) {
  std::ifstream file(std::string(WAVELODE_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// One listed block, in rank order: `offset` counts bytes in the file being searched, which for
// packed files differs from the offset in example.bin.
struct Expected {
  std::int64_t offset;
  std::int32_t score;
  std::int64_t byteLayoutOffset;  // where example.bin holds the same set
};

struct LayoutCase {
  const char* file;
  WaveLayout layout;
  std::vector<Expected> ranks;
};

TEST(LayoutFixtures, EachLayoutListsTheExamplesSetsFromItsFile) {
  const Bytes example = Example("example.bin");
  // The sample comparison below reads 256 bytes from offsets up to 4660, so a missing or short
  // example has to end the test here.
  ASSERT_EQ(example.size(), 6144u);
  // The two sets of index 640 tie, and the smaller offset ranks first.
  const std::vector<Expected> byte = {
      {2345, 732, 2345}, {1024, 640, 1024}, {4660, 640, 4660}, {3584, 596, 3584}};
  // Two samples share a byte, so offsets halve: 1024 becomes 512. The set at the odd offset 2345
  // starts on a whole byte at 1173, half of 2346.
  const std::vector<Expected> packed = {
      {1173, 732, 2345}, {512, 640, 1024}, {2330, 640, 4660}, {1792, 596, 3584}};
  const LayoutCase cases[] = {
      {"example.bin", WaveLayout::kByte, byte},
      {"example-packed-hi.bin", WaveLayout::kPackedHighFirst, packed},
      {"example-packed-lo.bin", WaveLayout::kPackedLowFirst, packed},
      // Read one sample per byte, the packed file holds no block of nibbles.
      {"example-packed-lo.bin", WaveLayout::kByte, {}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " as " + std::string(LayoutName(c.layout)));
    MemorySource source(Example(c.file));
    // The last case expects an empty listing, which an unreadable file would also give; this keeps
    // it from passing that way.
    ASSERT_GT(source.Size(), 0);
    ListingOptions options;
    options.layout = c.layout;
    const BlockListing listing = ListBlocks(source, options, nullptr);
    // Stops the test on a mismatch, since the loop indexes the listing by the expected ranks.
    ASSERT_EQ(listing.blocks.size(), c.ranks.size());
    for (std::size_t i = 0; i < c.ranks.size(); ++i) {
      EXPECT_EQ(listing.blocks[i].position, c.ranks[i].offset) << "rank " << i + 1;
      EXPECT_EQ(listing.blocks[i].score, c.ranks[i].score) << "rank " << i + 1;
      // Unpacked, the samples are the bytes of the one-per-byte example.
      const auto at = example.begin() + c.ranks[i].byteLayoutOffset;
      EXPECT_TRUE(
          std::equal(listing.blocks[i].samples.begin(), listing.blocks[i].samples.end(), at))
          << "rank " << i + 1;
    }
  }
}

// `badByte` is an offset in the source, not in the block, and is -1 when no byte is to blame.
// `wave` counts from 1, with 0 for none. The score is 0 if the block runs past the end or holds a
// byte above 15, but is still reported when a later test refuses it.
struct OffsetCase {
  const char* name;
  Bytes bytes;
  WaveLayout layout;
  std::int64_t offset;
  BlockVerdict verdict;
  std::int32_t score;
  std::int64_t badByte;
  int wave;
};

TEST(BlockAtOffset, SaysWhichTestTheBlockFails) {
  const Bytes example = Example("example.bin");
  // The third wave's levels, 3 and 5, both lie below the midline between 7 and 8. The index of 532
  // is high enough, so only the crossing test can refuse this block.
  Bytes oneSided =
      test::Bytes(test::BlockOf({test::Ramp(), test::Ramp(), test::FlatThen(3, 5), test::Ramp(),
                                 test::Ramp(), test::Ramp(), test::Ramp(), test::Ramp()}));
  // The set at 2345 ends at 2600, so starting one byte late, at 2346, takes in 2601 as the last
  // byte, and that is the one reported. A block at 6144 - 256 just fits, while one at 6144 - 255
  // lacks a byte; packed blocks take 128 bytes, hence 3072 - 127.
  const OffsetCase cases[] = {
      {"a wave set", example, WaveLayout::kByte, 2345, BlockVerdict::kAccepted, 732, -1, 0},
      {"the near-miss", example, WaveLayout::kByte, 5376, BlockVerdict::kLowIndex, 196, -1, 0},
      {"one byte early", example, WaveLayout::kByte, 2344, BlockVerdict::kNotNibbles, 0, 2344, 0},
      {"one byte late", example, WaveLayout::kByte, 2346, BlockVerdict::kNotNibbles, 0, 2601, 0},
      {"wave 3 on one side", oneSided, WaveLayout::kByte, 0, BlockVerdict::kNoCrossing, 532, -1, 3},
      {"the last whole block", example, WaveLayout::kByte, 6144 - 256, BlockVerdict::kNotNibbles, 0,
       5888, 0},
      {"past the end", example, WaveLayout::kByte, 6144 - 255, BlockVerdict::kPastEnd, 0, -1, 0},
      {"packed set", Example("example-packed-hi.bin"), WaveLayout::kPackedHighFirst, 1173,
       BlockVerdict::kAccepted, 732, -1, 0},
      {"packed, past the end", Example("example-packed-hi.bin"), WaveLayout::kPackedHighFirst,
       3072 - 127, BlockVerdict::kPastEnd, 0, -1, 0},
  };
  for (const OffsetCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemorySource source(c.bytes);
    const BlockCheck check = CheckBlockAt(source, c.layout, c.offset);
    EXPECT_EQ(check.verdict, c.verdict);
    EXPECT_EQ(check.score, c.score);
    EXPECT_EQ(check.badByte, c.badByte);
    EXPECT_EQ(check.wave, c.wave);
  }
}

}  // namespace
}  // namespace wavelode::test
