// Nibble test, crossing test and wave-likeness index on hand-built blocks.
#include "search/WaveBlock.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/search/TestWaves.h"

namespace wavelode::test {
namespace {

using test::Alternating;
using test::BlockOf;
using test::EightCopies;
using test::FlatThen;
using test::Ramp;
using test::RotatedLeft;
using test::Wave;
using test::WithSample;

// Checks the block tests from the smallest piece upwards: one byte, the midline crossing of a
// block, the points of one wave, the repetition of two waves, and finally the index that combines
// them. The tables hold hand-built input beside its expected result, and the case name becomes the
// test name. The expected block scores follow from the parts: the points of the eight waves are
// summed, and 8 is taken off for each pair that repeats.
TEST(IsNibble, AcceptsExactlyZeroToFifteen) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int byte = 0; byte <= 255; ++byte) {
    EXPECT_EQ(IsNibble(static_cast<std::uint8_t>(byte)), byte <= 15) << "byte " << byte;
  }
}

struct BlockCase {
  std::string name;
  WaveBlock block;
  bool crosses;
};

class CrossingTest : public testing::TestWithParam<BlockCase> {};

TEST_P(CrossingTest, MatchesExpectation) {
  EXPECT_EQ(EveryWaveCrossesMid(GetParam().block.data()), GetParam().crosses);
}

// Has samples on both sides of the line between 7 and 8, so as filler it leaves the verdict to the
// one wave that differs.
const Wave kCrossing = Alternating(7, 8);

// One sample on the other side is enough for a wave to cross, but a single wave that stays on one
// side fails the whole block. The failing wave is placed first, in the middle and last, so that a
// loop ending early or starting late is noticed.
INSTANTIATE_TEST_SUITE_P(
    Blocks, CrossingTest,
    testing::Values(BlockCase{"AllAlternating", EightCopies(kCrossing), true},
                    BlockCase{"AllSevensButOneEight", EightCopies(FlatThen(7, 8)), true},
                    BlockCase{"OneSevenAmongEights", EightCopies(WithSample(FlatThen(8, 8), 12, 7)),
                              true},
                    BlockCase{"RampsCross", EightCopies(Ramp()), true},
                    BlockCase{"FirstWaveAllLow",
                              BlockOf({FlatThen(7, 0), kCrossing, kCrossing, kCrossing, kCrossing,
                                       kCrossing, kCrossing, kCrossing}),
                              false},
                    BlockCase{"MiddleWaveAllHigh",
                              BlockOf({kCrossing, kCrossing, kCrossing, FlatThen(8, 15), kCrossing,
                                       kCrossing, kCrossing, kCrossing}),
                              false},
                    BlockCase{"LastWaveAllLow",
                              BlockOf({kCrossing, kCrossing, kCrossing, kCrossing, kCrossing,
                                       kCrossing, kCrossing, Alternating(0, 7)}),
                              false},
                    BlockCase{"LastWaveAllHigh",
                              BlockOf({kCrossing, kCrossing, kCrossing, kCrossing, kCrossing,
                                       kCrossing, kCrossing, Alternating(8, 15)}),
                              false},
                    BlockCase{"AllZero", WaveBlock{}, false}),
    [](const testing::TestParamInfo<BlockCase>& info) { return info.param.name; });

struct WavePointsCase {
  std::string name;
  Wave wave;
  std::int32_t points;
};

class WavePointsTest : public testing::TestWithParam<WavePointsCase> {};

TEST_P(WavePointsTest, AddsVarietyBalanceAndSymmetry) {
  EXPECT_EQ(WavePoints(GetParam().wave.data()), GetParam().points);
}

// Points are written as variety + balance + symmetry. Variety is 2 per distinct level; symmetry
// adds up the 16 pairs of samples j and 31 - j, with 4 for a sum of 15, 2 for one away and 1 for
// two away. The ramp ending in 13 still has a 15 at sample 30, so it keeps 32 for variety, and its
// outer pair 0 + 13 gives 60 + 1 = 61.
INSTANTIATE_TEST_SUITE_P(
    Waves, WavePointsTest,
    testing::Values(WavePointsCase{"Ramp", Ramp(), 32 + 4 + 64},
                    WavePointsCase{"RampEndingIn13", WithSample(Ramp(), 31, 13), 32 + 4 + 61},
                    WavePointsCase{"Alternating", Alternating(7, 8), 4 + 4 + 64},
                    // Fifteen pairs of two 0s, one pair 0 + 8.
                    WavePointsCase{"ZerosThenEight", FlatThen(0, 8), 4 - 4 - 60},
                    // Fifteen pairs 8 + 8 one away from 15, one pair 8 + 7.
                    WavePointsCase{"EightsThenSeven", FlatThen(8, 7), 4 - 4 + 30 + 4}),
    [](const testing::TestParamInfo<WavePointsCase>& info) { return info.param.name; });

TEST(WavesRepeat, MoreThanSixteenEqualPositions) {
  const Wave base = Alternating(3, 12);
  for (int differing = 0; differing <= 32; ++differing) {
    Wave other = base;
    // The base holds just 3s and 12s, so a 5 differs wherever it is written. 15 changes leave 17
    // equal positions and a repeat; 16 changes leave 16 and none.
    for (int j = 0; j < differing; ++j) other[j] = 5;
    EXPECT_EQ(WavesRepeat(base.data(), other.data()), 32 - differing > 16)
        << differing << " positions differ";
  }
}

struct ScoreCase {
  std::string name;
  WaveBlock block;
  std::int32_t score;
};

class ScoreTest : public testing::TestWithParam<ScoreCase> {};

TEST_P(ScoreTest, MatchesHandComputedIndex) {
  EXPECT_EQ(ScoreWaveBlock(GetParam().block.data()), GetParam().score);
}

// Eight equal waves form 28 repeating pairs, costing 224, so the score is 8 times the wave's
// points less 224: an ending of 14 gives 8 * 98 - 224 = 560.
ScoreCase RampEndingIn(std::uint8_t last, std::int32_t score) {
  return {"RampEndingIn" + std::to_string(last), EightCopies(WithSample(Ramp(), 31, last)), score};
}

// Wave 0: 9, then 2..6 six times, then 3. Wave 1 raises samples 1..raisedUpTo
// by one (6 wraps to 2), sharing 32 - raisedUpTo positions with wave 0.
WaveBlock RepetitionBlock(int raisedUpTo) {
  Wave first{};
  first[0] = 9;
  for (int j = 1; j <= 30; ++j) first[j] = static_cast<std::uint8_t>(2 + (j - 1) % 5);
  first[31] = 3;
  Wave second = first;
  // Raised samples stay within 2..6, and sample 0 keeps its 9, so the two waves differ in order
  // and not in their set of levels.
  for (int j = 1; j <= raisedUpTo; ++j) second[j] = second[j] == 6 ? 2 : second[j] + 1;
  // Uses levels absent from the first two waves, so it cannot repeat them. These six waves give 6
  // * 72 - 15 * 8 = 312 and the first two add 16, making 328, or 320 once they repeat each other.
  const Wave rest = Alternating(7, 8);
  return BlockOf({first, second, rest, rest, rest, rest, rest, rest});
}

// Sixteen 15s, then sixteen 0s.
Wave Square() {
  Wave wave{};
  // Mirrored samples pair 15 with 0, so the wave earns 4 + 4 + 64 = 72, the same as alternating 7
  // and 8.
  for (int j = 0; j < kWaveLength / 2; ++j) wave[j] = 15;
  return wave;
}

// Rotations by multiples of 4 shift the levels by 2 or more, so no two waves agree at any position
// and nothing is deducted. The rotations by 0 and 16 keep their symmetry and earn 100; the other
// six earn 36, giving 200 + 216 = 416.
WaveBlock RotatedRamps() {
  const Wave ramp = Ramp();
  return BlockOf({ramp, RotatedLeft(ramp, 4), RotatedLeft(ramp, 8), RotatedLeft(ramp, 12),
                  RotatedLeft(ramp, 16), RotatedLeft(ramp, 20), RotatedLeft(ramp, 24),
                  RotatedLeft(ramp, 28)});
}

// Neighbouring ramp endings bracket the steps of the index: from 11 to 10, and again from 5 to 4,
// each wave loses 4 points, or 32 per block. The index may go negative: 8 * -60 - 224 = -704.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ScoreTest,
    testing::Values(ScoreCase{"EightRamps", EightCopies(Ramp()), 576}, RampEndingIn(15, 576),
                    RampEndingIn(14, 560), RampEndingIn(13, 552), RampEndingIn(12, 544),
                    RampEndingIn(11, 544), RampEndingIn(10, 512), RampEndingIn(7, 512),
                    RampEndingIn(5, 512), RampEndingIn(4, 480), RampEndingIn(3, 480),
                    RampEndingIn(2, 472), RampEndingIn(1, 464), RampEndingIn(0, 448),
                    ScoreCase{"Squares", EightCopies(Square()), 352},
                    ScoreCase{"AlternatingSevenEight", EightCopies(Alternating(7, 8)), 352},
                    ScoreCase{"ZerosThenEight", EightCopies(FlatThen(0, 8)), -704},
                    ScoreCase{"RotatedRamps", RotatedRamps(), 416},
                    ScoreCase{"SixteenEqualPositionsFree", RepetitionBlock(16), 328},
                    ScoreCase{"SeventeenEqualPositionsCost", RepetitionBlock(15), 320},
                    ScoreCase{"Exactly200", test::BlockScoring(200), 200},
                    ScoreCase{"Exactly199", test::BlockScoring(199), 199}),
    [](const testing::TestParamInfo<ScoreCase>& info) { return info.param.name; });

}  // namespace
}  // namespace wavelode::test
