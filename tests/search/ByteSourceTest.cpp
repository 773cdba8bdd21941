// Memory source reads: clipped at the end, empty outside the bytes.
#include "search/ByteSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wavelode::test {
namespace {

// One read from the five-byte source; `expected` gives both the bytes and the count that must come
// back.
struct ReadCase {
  std::string name;
  std::int64_t offset;
  std::size_t wanted;
  std::vector<std::uint8_t> expected;
};

class MemorySourceReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(MemorySourceReadTest, ReturnsTheBytesThatExist) {
  MemorySource source({10, 11, 12, 13, 14});
  // One element more than wanted: `out[got]` stays a valid index when the read is complete, and
  // 0xEE there shows whether the read went too far.
  std::vector<std::uint8_t> out(GetParam().wanted + 1, 0xEE);

  const std::size_t got = source.ReadAt(GetParam().offset, out.data(), GetParam().wanted);

  // Stops the test on a mismatch, because `got` is used as an offset into `out` next.
  ASSERT_EQ(got, GetParam().expected.size());
  EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + got), GetParam().expected);
  EXPECT_EQ(out[got], 0xEE) << "wrote past what it reported";
}

// Offset 3 with 100 wanted leaves 5 - 3 = 2 bytes. HugeOffset starts at INT64_MAX, where adding
// the wanted count to the offset would overflow.
INSTANTIATE_TEST_SUITE_P(
    Reads, MemorySourceReadTest,
    testing::Values(ReadCase{"Whole", 0, 5, {10, 11, 12, 13, 14}},
                    ReadCase{"Middle", 1, 2, {11, 12}}, ReadCase{"ClippedAtEnd", 3, 100, {13, 14}},
                    ReadCase{"AtEnd", 5, 4, {}}, ReadCase{"PastEnd", 1000, 4, {}},
                    ReadCase{"NegativeOffset", -1, 4, {}}, ReadCase{"HugeOffset", INT64_MAX, 4, {}},
                    ReadCase{"NothingWanted", 2, 0, {}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

}  // namespace
}  // namespace wavelode::test
