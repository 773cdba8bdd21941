// The batches of wave points on each vector unit against the one-wave tests
// taken a wave at a time, and the vector symmetry against its plain loop.
#include "search/WaveStartPoints.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace wavelode::test {
namespace {

// The bytes of one call on `startsPerCall` starts: `levels` adjacent levels
// from a random lowest one, so that waves fall on one side, cross, and have
// totals near the balance table's edges; with `ordinary` set some bytes lie
// above 15.
void FillBatchBytes(std::mt19937& random, bool ordinary, std::vector<std::uint8_t>& bytes) {
  const int levels = 1 + static_cast<int>(random() % 16);
  const int low = static_cast<int>(random() % (17 - levels));
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(low + random() % levels);
  if (ordinary) {
    for (int k = 0; k < 3; ++k)
      bytes[random() % bytes.size()] = static_cast<std::uint8_t>(16 + random() % 240);
  }
}

struct UnitCase {
  std::string name;
  VectorUnit unit;
  int startsPerCall;
};

class WaveStartPointsTest : public testing::TestWithParam<UnitCase> {};

TEST_P(WaveStartPointsTest, AgreesWithOneWaveAtATime) {
  const VectorUnit unit = GetParam().unit;
  if (unit > WidestVectorUnit()) GTEST_SKIP() << "this processor has no " << VectorUnitName(unit);
  const WaveStartBatch batch = WaveStartPointsOn(unit);
  ASSERT_EQ(batch.startsPerCall, GetParam().startsPerCall);
  // Exactly the bytes a call may read, on the heap: a read past them is
  // caught under the address sanitizer.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(batch.startsPerCall + kWaveLength - 1));
  std::int16_t points[kMostWaveStartsPerCall];
  std::mt19937 random(21);
  for (int round = 0; round < 20000; ++round) {
    FillBatchBytes(random, round % 4 == 3, bytes);
    batch.function(bytes.data(), points);
    for (int k = 0; k < batch.startsPerCall; ++k) {
      const std::uint8_t* wave = bytes.data() + k;
      bool nibbles = true;
      for (int j = 0; j < kWaveLength; ++j) nibbles = nibbles && IsNibble(wave[j]);
      if (!nibbles) continue;  // any value will do: no block holding it is tested
      const std::int32_t expected = WaveCrossesMid(wave) ? WavePoints(wave) : kNotCrossingPoints;
      ASSERT_EQ(points[k], expected) << "round " << round << ", start " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Units, WaveStartPointsTest,
                         testing::Values(UnitCase{"plain", VectorUnit::kNone, 32},
                                         UnitCase{"SSE2", VectorUnit::kSse2, 32},
                                         UnitCase{"AVX2", VectorUnit::kAvx2, 32},
                                         UnitCase{"AVX512", VectorUnit::kAvx512, 64}),
                         [](const testing::TestParamInfo<UnitCase>& info) {
                           return info.param.name;
                         });

// Pair sums over the whole 0..30 range, and few-level waves that sit on the
// table's edges (b = 0, 1, 2, 13, 14, 15).
TEST(SymmetryPoints, AgreesWithThePlainLoop) {
  std::mt19937 random(9);
  std::uint8_t wave[kWaveLength];
  for (int round = 0; round < 20000; ++round) {
    const int levels = 1 + static_cast<int>(random() % 16);
    const int low = static_cast<int>(random() % (17 - levels));
    for (auto& sample : wave) sample = static_cast<std::uint8_t>(low + random() % levels);
    ASSERT_EQ(SymmetryPoints(wave), plain::SymmetryPoints(wave)) << "round " << round;
  }
}

}  // namespace
}  // namespace wavelode::test
