// The batch sums of the range walk: the SSE2 sums against the plain loop,
// and both against the two thresholds they answer for.
#include "search/BlockSums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace wavelode::test {
namespace {

// Wave starts of a batch: blocks 0..31 and the 224 starts after them.
using BatchPoints = std::vector<std::int16_t>;

BatchSums Sums(const BatchPoints& points, bool plainLoop) {
  BatchSums sums{};
  if (plainLoop) {
    plain::SumBlocks(points.data(), sums);
  } else {
    SumBlocks(points.data(), sums);
  }
  return sums;
}

// Every wave of every block scores `points`, except wave 7 of block 5.
BatchPoints EvenPoints(std::int16_t points, std::int16_t block5Wave7) {
  BatchPoints all(kBlockSize, points);
  all[5 + 7 * kWaveLength] = block5Wave7;
  return all;
}

TEST(SumBlocks, AnswersBothThresholdsAtTheirEdges) {
  const struct {
    const char* name;
    BatchPoints points;
    std::uint32_t crossing;
    std::uint32_t reaching;
  } cases[] = {
      {"every block exactly at the accept score", EvenPoints(25, 25), ~0u, ~0u},
      {"block 5 one point short", EvenPoints(25, 24), ~0u, ~(1u << 5)},
      {"block 5 with a wave not crossing", EvenPoints(25, kNotCrossingPoints), ~(1u << 5),
       ~(1u << 5)},
      {"every wave at its least", EvenPoints(-70, -70), ~0u, 0u},
  };
  for (const auto& c : cases) {
    for (const bool plainLoop : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (plainLoop ? ", plain" : ", vector"));
      const BatchSums sums = Sums(c.points, plainLoop);
      EXPECT_EQ(sums.crossing, c.crossing);
      EXPECT_EQ(sums.reaching, c.reaching);
      EXPECT_EQ(sums.sums[0], 8 * c.points[0]);
    }
  }
}

// Points around an average of 25, so that sums fall on both sides of the
// accept score, and now and then a wave that does not cross.
TEST(SumBlocks, AgreesWithThePlainLoop) {
  std::mt19937 random(5);
  BatchPoints points(kBlockSize);
  for (int round = 0; round < 20000; ++round) {
    for (auto& p : points) {
      p = random() % 16 == 0 ? kNotCrossingPoints : static_cast<std::int16_t>(15 + random() % 21);
    }
    const BatchSums fast = Sums(points, false);
    const BatchSums slow = Sums(points, true);
    ASSERT_TRUE(std::equal(fast.sums, fast.sums + kBlockBatch, slow.sums)) << "round " << round;
    ASSERT_EQ(fast.crossing, slow.crossing) << "round " << round;
    ASSERT_EQ(fast.reaching, slow.reaching) << "round " << round;
  }
}

}  // namespace
}  // namespace wavelode::test
