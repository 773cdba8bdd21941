// The search driver on crafted sources: which offset it shows last, how its
// progress moves, what it accepts, when it stops and what it leaves in the table.
#include "search/WaveSearch.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "tests/search/RecordingProgress.h"
#include "tests/search/TestSources.h"
#include "tests/search/TestWaves.h"

namespace wavelode::test {
namespace {

using test::AlternatingRun;
using test::Bytes;
using test::RecordingProgress;

struct SearchRun {
  SearchOutcome outcome;
  std::vector<std::int32_t> shown;
  std::unique_ptr<CandidateTable> table;
};

SearchRun Search(ByteSource& source, const SearchOptions& options = SearchOptions()) {
  RecordingProgress progress;
  SearchRun run{{}, {}, std::make_unique<CandidateTable>()};
  run.outcome = SearchWaves(source, *run.table, &progress, options);
  run.shown = std::move(progress.positions);
  return run;
}

SearchRun Search(std::vector<std::uint8_t> bytes) {
  MemorySource source(std::move(bytes));
  return Search(source);
}

std::vector<std::int32_t> Range(std::int32_t first, std::int32_t last) {
  std::vector<std::int32_t> values(last - first + 1);
  std::iota(values.begin(), values.end(), first);
  return values;
}

template <typename T>
std::vector<T> Concat(std::initializer_list<std::vector<T>> parts) {
  std::vector<T> joined;
  for (const auto& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// What a source within one slice shows: nothing, or the last offset whose
// block crosses, once, at the end.
std::vector<std::int32_t> LastOf(const std::vector<std::int32_t>& crossing) {
  if (crossing.empty()) return {};
  return {crossing.back()};
}

struct ProbeCase {
  std::string name;
  std::vector<std::uint8_t> source;
  std::vector<std::int32_t> crossing;  // every offset whose block crosses
};

class ProbeTest : public testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeTest, ShowsTheLastOffsetWhoseBlockCrosses) {
  EXPECT_EQ(Search(GetParam().source).shown, LastOf(GetParam().crossing));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ProbeTest,
    testing::Values(
        ProbeCase{"Empty", {}, {}}, ProbeCase{"ShortOfABlock", AlternatingRun(255), {}},
        ProbeCase{"ExactlyOneBlock", AlternatingRun(256), {0}},
        ProbeCase{"OneBlockAndALittle", AlternatingRun(257), {0, 1}},
        ProbeCase{"ThreeHundredBytes", AlternatingRun(300), Range(0, 44)},
        // Byte 200 is 0x20: no block before offset 201 can be probed.
        ProbeCase{"SkipsPastOutOfRangeByte",
                  Concat({AlternatingRun(200), {0x20}, AlternatingRun(300)}), Range(201, 245)},
        // Bytes 128..255 are out of range too, not negative samples.
        ProbeCase{"HighBitByteIsOutOfRange",
                  Concat({AlternatingRun(300), {0x80}, AlternatingRun(256)}),
                  Concat({Range(0, 44), {301}})},
        ProbeCase{"OutOfRangeLastByte", Concat({AlternatingRun(255), {0xFF}, AlternatingRun(257)}),
                  Range(256, 257)},
        ProbeCase{"NibblesThatNeverCross", std::vector<std::uint8_t>(300, 3), {}},
        // At offset 0 the last wave is all 3s; one byte on, it ends in an 8 and crosses.
        ProbeCase{"BlockFailingCrossingIsNotShown",
                  Concat({AlternatingRun(224), std::vector<std::uint8_t>(32, 3), {8}}),
                  {1}},
        ProbeCase{"CrossingBlockShownEvenWhenScoredLow",
                  Bytes(test::EightCopies(test::FlatThen(0, 8))),
                  {0}},
        ProbeCase{"OrdinaryBytesOnly", std::vector<std::uint8_t>(5000, 0x41), {}}),
    [](const testing::TestParamInfo<ProbeCase>& info) { return info.param.name; });

struct OutcomeCase {
  std::string name;
  std::vector<std::uint8_t> source;
  bool found;
  std::int32_t count;
  std::vector<std::int32_t> bestPositions;  // entries 0.. after the search
  std::vector<std::int32_t> bestScores;
};

class OutcomeTest : public testing::TestWithParam<OutcomeCase> {};

TEST_P(OutcomeTest, ReportsAndKeepsTheBest) {
  const OutcomeCase& c = GetParam();
  const SearchRun run = Search(c.source);

  EXPECT_EQ(run.outcome.found, c.found);
  EXPECT_EQ(run.outcome.count, c.count);
  EXPECT_EQ(run.table->count, c.count);
  EXPECT_EQ(run.table->current, 0);
  for (std::size_t i = 0; i < c.bestPositions.size(); ++i) {
    EXPECT_EQ(run.table->entries[i].position, c.bestPositions[i]) << "entry " << i;
    EXPECT_EQ(run.table->entries[i].score, c.bestScores[i]) << "entry " << i;
    const auto* first = c.source.data() + c.bestPositions[i];
    EXPECT_EQ(Bytes(run.table->entries[i].samples), std::vector<std::uint8_t>(first, first + 256))
        << "entry " << i;
  }
}

// Two blocks scoring 200 and 352 with out-of-range bytes between them, so that
// no other offset is probed; the better one is found second.
std::vector<std::uint8_t> TwoAcceptedBlocks() {
  return Concat({Bytes(test::BlockScoring(200)), {0x10}, AlternatingRun(256)});
}

INSTANTIATE_TEST_SUITE_P(
    Sources, OutcomeTest,
    testing::Values(
        OutcomeCase{"Empty", {}, false, 0, {}, {}},
        OutcomeCase{"ShortOfABlock", AlternatingRun(255), false, 0, {}, {}},
        OutcomeCase{
            "OnlyNegativeIndex", Bytes(test::EightCopies(test::FlatThen(0, 8))), false, 0, {}, {}},
        OutcomeCase{"IndexOf199Rejected", Bytes(test::BlockScoring(199)), false, 0, {}, {}},
        OutcomeCase{"IndexOf200Accepted", Bytes(test::BlockScoring(200)), true, 1, {0}, {200}},
        OutcomeCase{"BetterBlockRanksFirst", TwoAcceptedBlocks(), true, 2, {257, 0}, {352, 200}},
        // 1000 offsets scoring 352 alike: the first 99 by offset are kept.
        OutcomeCase{"ThousandAcceptedKeeps99", AlternatingRun(1000 + 255), true, 99, Range(0, 98),
                    std::vector<std::int32_t>(99, 352)}),
    [](const testing::TestParamInfo<OutcomeCase>& info) { return info.param.name; });

TEST(SearchWaves, StopsAtTheThreeThousandthAcceptedBlock) {
  const SearchRun run = Search(AlternatingRun(5000));

  EXPECT_EQ(run.shown, std::vector<std::int32_t>{2999});
  EXPECT_TRUE(run.outcome.found);
  EXPECT_EQ(run.outcome.count, 99);
  // The table was filled to the last entry before the cut.
  EXPECT_EQ(run.table->entries[kCandidateCapacity - 1].position, 2999);
}

// Past a slice, the walk reports the offset it has reached after every
// slice, crossing or not, and still ends on the last crossing block.
TEST(SearchWaves, ShowsHowFarItWalkedAfterEverySlice) {
  SearchOptions options;
  options.sliceOffsets = 100;
  options.windowOffsets = 30;
  const std::vector<std::int32_t> walked = {100, 200, 300, 400, 500, 600, 700};

  MemorySource neverCrossing(std::vector<std::uint8_t>(1000, 3));
  EXPECT_EQ(Search(neverCrossing, options).shown, walked);

  // 7, 8, ... then flat 3s: the last block that crosses is at 75, whose last
  // wave starts at byte 299, the run's last 8.
  MemorySource crossingEarly(Concat({AlternatingRun(300), std::vector<std::uint8_t>(700, 3)}));
  EXPECT_EQ(Search(crossingEarly, options).shown, Concat({walked, {75}}));
}

TEST(SearchWaves, ClearsWhatAnEarlierSearchLeft) {
  auto table = std::make_unique<CandidateTable>();
  MemorySource first(AlternatingRun(400));
  SearchWaves(first, *table, nullptr);
  table->current = 5;

  MemorySource empty({});
  const SearchOutcome outcome = SearchWaves(empty, *table, nullptr);

  EXPECT_FALSE(outcome.found);
  EXPECT_EQ(table->count, 0);
  EXPECT_EQ(table->current, 0);
  EXPECT_EQ(table->entries[0].score, 0);
  EXPECT_EQ(table->entries[144].position, 0);
}

// Only the low 32 bits of the measured size count, as a signed number; bytes
// beyond what the source delivers end the search like the end of the file.
struct SizeCase {
  std::string name;
  std::vector<std::uint8_t> bytesThere;
  std::int64_t claimedSize;
  std::vector<std::int32_t> crossing;
};

class MeasuredSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(MeasuredSizeTest, BoundsTheProbes) {
  test::MisreportingSource source(GetParam().bytesThere, GetParam().claimedSize);
  EXPECT_EQ(Search(source).shown, LastOf(GetParam().crossing));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, MeasuredSizeTest,
    testing::Values(
        SizeCase{"ShrankAfterMeasuring", AlternatingRun(400), 100000, Range(0, 144)},
        SizeCase{"ShrankBelowOneBlock", AlternatingRun(200), 100000, {}},
        // Every block crosses and none is accepted, so the walk reaches far.
        SizeCase{"ShrankAcrossAWindow", test::Repeated(test::FlatThen(0, 8), 70000), 200000,
                 Range(0, 70000 - 256)},
        SizeCase{"GrewAfterMeasuring", AlternatingRun(1000), 300, Range(0, 44)},
        SizeCase{"LowBitsOfFourGiBPlus300", AlternatingRun(1000), (std::int64_t{1} << 32) + 300,
                 Range(0, 44)},
        // A whole block is always tried at offset 0; a size without room for
        // one more ends the walk there.
        SizeCase{"LowBitsNegative", AlternatingRun(1000), (std::int64_t{1} << 31) + 1000, {0}},
        SizeCase{"SmallerThanABlock", AlternatingRun(1000), 100, {0}},
        SizeCase{"LowBitsAllOnes", AlternatingRun(300), INT64_MAX, {0}}),
    [](const testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace wavelode::test

namespace wavelode::test {
namespace {

// A read that fails is not the end of the data: the search stops there and
// leaves nothing in the table; a short read with no error keeps what was found.
struct ReadFailureCase {
  std::string name;
  std::vector<std::uint8_t> source;
  std::int64_t failAt;
  std::string error;
  std::vector<std::int32_t> shown;
  std::int32_t count;
};

class ReadFailureTest : public testing::TestWithParam<ReadFailureCase> {};

TEST_P(ReadFailureTest, StopsAndKeepsNothingOnlyWhenTheReadFailed) {
  const ReadFailureCase& c = GetParam();
  test::FailingSource source(c.source, c.failAt, c.error);
  const SearchRun run = Search(source);

  EXPECT_EQ(run.outcome.readError, c.error);
  EXPECT_EQ(run.shown, c.shown);
  EXPECT_EQ(run.outcome.count, c.count);
  EXPECT_EQ(run.outcome.found, c.count > 0);
  EXPECT_EQ(run.table->count, c.count);
  if (c.count == 0) {
    EXPECT_EQ(run.table->entries[0].score, 0) << "a candidate of the half-read source was kept";
    EXPECT_EQ(Bytes(run.table->entries[0].samples), std::vector<std::uint8_t>(256, 0));
  }
}

// An accepted block (score 200) at offset 0, then crossing blocks scoring
// below 200 for more than one read window.
std::vector<std::uint8_t> AcceptedThenLongWalk() {
  return Concat(
      {Bytes(test::BlockScoring(200)), {0x10}, test::Repeated(test::FlatThen(0, 8), 70000)});
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ReadFailureTest,
    testing::Values(
        ReadFailureCase{"FirstReadFails", AlternatingRun(400), 0, "Input/output error", {}, 0},
        // The walk shows the last block that crossed before the read came
        // back short, whether or not that was a failure.
        ReadFailureCase{"LaterWindowFails",
                        AcceptedThenLongWalk(),
                        66000,
                        "Input/output error",
                        {66000 - 256},
                        0},
        ReadFailureCase{"ShortReadWithoutErrorKeepsTheFound",
                        AcceptedThenLongWalk(),
                        66000,
                        "",
                        {66000 - 256},
                        1}),
    [](const testing::TestParamInfo<ReadFailureCase>& info) { return info.param.name; });

}  // namespace
}  // namespace wavelode::test
