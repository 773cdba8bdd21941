// Ranked insertion into the candidate table and ranking after the fact:
// order, ties, bounds and copies.
#include "search/CandidateTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wavelode::test {
namespace {

using Entry = std::pair<std::int32_t, std::int32_t>;  // (position, score)

// A block whose every byte tells which position it was stored for.
WaveBlock MarkedBlock(std::int32_t position) {
  WaveBlock block;
  // The remainder makes the mark fit a byte: position 2998 gives 237, and -1 converts to 255.
  // Positions 251 apart share a mark, but neighbours in rank differ, so a block moved by one entry
  // too few or too many is noticed.
  block.fill(static_cast<std::uint8_t>(position % 251));
  return block;
}

// Inserts the way the search does: one insertion, then count + 1.
void InsertAll(CandidateTable& table, const std::vector<Entry>& entries) {
  for (const auto& [position, score] : entries) {
    const WaveBlock block = MarkedBlock(position);
    InsertCandidate(table, position, score, block.data());
    // InsertCandidate leaves the count to its caller; without this step the next insertion would
    // not take the new entry into account.
    ++table.count;
  }
}

// Reads only the entries below `count`, so a test that cares about what lies behind them has to
// look there itself.
std::vector<Entry> Contents(const CandidateTable& table) {
  std::vector<Entry> contents;
  for (int i = 0; i < table.count; ++i) {
    contents.emplace_back(table.entries[i].position, table.entries[i].score);
  }
  return contents;
}

// Every used entry still carries the bytes stored with its position.
void ExpectSamplesFollowEntries(const CandidateTable& table) {
  // Catches a move that carries position and score along but leaves the samples behind.
  for (int i = 0; i < table.count; ++i) {
    EXPECT_EQ(table.entries[i].samples, MarkedBlock(table.entries[i].position)) << "entry " << i;
  }
}

// On the heap because the table holds thousands of entries, each with its own block of samples,
// which is a lot for a stack frame.
std::unique_ptr<CandidateTable> EmptyTable() {
  return std::make_unique<CandidateTable>();
}

struct InsertionCase {
  std::string name;
  std::vector<Entry> inserted;
  std::vector<Entry> expected;
};

// Both tests below run on each case, which holds insertion and later ranking to the same expected
// order.
class InsertionTest : public testing::TestWithParam<InsertionCase> {};

TEST_P(InsertionTest, RanksByScoreKeepingInsertionOrderOnTies) {
  auto table = EmptyTable();
  InsertAll(*table, GetParam().inserted);
  EXPECT_EQ(Contents(*table), GetParam().expected);
  ExpectSamplesFollowEntries(*table);
}

// Stored as they come and ranked at the end, as the search does: the same
// order as inserting one by one.
TEST_P(InsertionTest, RankingStoredEntriesGivesTheInsertionOrder) {
  auto table = EmptyTable();
  for (const auto& [position, score] : GetParam().inserted) {
    const WaveBlock block = MarkedBlock(position);
    // The old count is the index to store at, and the increment makes the entry part of the table,
    // so entries lie in arrival order until they are ranked.
    StoreCandidate(*table, table->count++, position, score, block.data());
  }
  RankCandidates(*table);
  EXPECT_EQ(Contents(*table), GetParam().expected);
  ExpectSamplesFollowEntries(*table);
}

// In EqualScoreGoesBehind, position 30 ties with 10 at 300 and so lands behind it but ahead of 20
// with 250. Scores 200 to 1223 cover 1024 different values, while the case before it spreads from
// -5000 to 7000.
INSTANTIATE_TEST_SUITE_P(
    Sequences, InsertionTest,
    testing::Values(
        InsertionCase{"IntoEmptyTable", {{5, 200}}, {{5, 200}}},
        InsertionCase{"EqualScoreGoesBehind",
                      {{10, 300}, {20, 250}, {30, 300}},
                      {{10, 300}, {30, 300}, {20, 250}}},
        InsertionCase{
            "LongerMix",
            {{10, 300}, {20, 250}, {30, 300}, {40, 100}, {50, 100}, {60, 999}, {70, 250}},
            {{60, 999}, {10, 300}, {30, 300}, {20, 250}, {70, 250}, {40, 100}, {50, 100}}},
        InsertionCase{"LowerThanAllIsAppended",
                      {{1, 400}, {2, 300}, {3, 200}},
                      {{1, 400}, {2, 300}, {3, 200}}},
        InsertionCase{"EqualToLowestIsAppended",
                      {{1, 400}, {2, 300}, {3, 300}},
                      {{1, 400}, {2, 300}, {3, 300}}},
        InsertionCase{"NegativeScoresCompareSigned",
                      {{1, -5}, {2, 7}, {3, -700}},
                      {{2, 7}, {1, -5}, {3, -700}}},
        InsertionCase{"ScoresThatSpanThousands",
                      {{1, -5000}, {2, 7000}, {3, 200}, {4, 7000}, {5, -5000}, {6, 1023}},
                      {{2, 7000}, {4, 7000}, {6, 1023}, {3, 200}, {1, -5000}, {5, -5000}}},
        InsertionCase{"ScoresThatSpanExactlyTheCountedRange",
                      {{1, 200}, {2, 1223}, {3, 200}, {4, 1222}, {5, 1223}},
                      {{2, 1223}, {5, 1223}, {4, 1222}, {1, 200}, {3, 200}}},
        InsertionCase{
            "EqualScoresOnly", {{3, 250}, {1, 250}, {2, 250}}, {{3, 250}, {1, 250}, {2, 250}}}),
    [](const testing::TestParamInfo<InsertionCase>& info) { return info.param.name; });

TEST(ShiftCandidatesDown, LeavesTableAloneWhenIndexIsNotInUse) {
  // With three entries in use, 3 is the first index behind them and 4 lies one further.
  for (int index : {3, 4}) {
    auto table = EmptyTable();
    InsertAll(*table, {{1, 500}, {2, 400}, {3, 300}});
    // Marks the two entries behind the used ones, so that a shift that touches them shows up
    // although Contents does not reach them.
    table->entries[3] = {77, 77, MarkedBlock(77)};
    table->entries[4] = {88, 88, MarkedBlock(88)};

    ShiftCandidatesDown(*table, index);

    EXPECT_EQ(Contents(*table), (std::vector<Entry>{{1, 500}, {2, 400}, {3, 300}})) << index;
    EXPECT_EQ(table->entries[3].position, 77) << index;
    EXPECT_EQ(table->entries[4].position, 88) << index;
  }
}

TEST(ShiftCandidatesDown, MovesWholeRecordsFromIndexOn) {
  auto table = EmptyTable();
  InsertAll(*table, {{1, 500}, {2, 400}, {3, 300}});
  ShiftCandidatesDown(*table, 1);
  // The shift moves entries 1 and 2 to 2 and 3 but does not raise the count; without this the last
  // moved entry would stay out of the comparison. Entry 1 keeps its old record, hence position 2
  // appears twice.
  ++table->count;
  EXPECT_EQ(Contents(*table), (std::vector<Entry>{{1, 500}, {2, 400}, {2, 400}, {3, 300}}));
  ExpectSamplesFollowEntries(*table);
}

// 2999 entries whose positions give their rank; scores fall with the rank.
std::unique_ptr<CandidateTable> AlmostFullTable() {
  auto table = EmptyTable();
  for (int i = 0; i < kCandidateCapacity - 1; ++i) {
    const WaveBlock block = MarkedBlock(i);
    // Scores run from 10000 down to 7002, so the entries are in rank order as stored and nothing
    // needs to be shifted.
    StoreCandidate(*table, i, i, 10000 - i, block.data());
  }
  // Storing by index does not touch the count, so it is set once at the end.
  table->count = kCandidateCapacity - 1;
  return table;
}

TEST(InsertCandidate, InFrontOfAlmostFullTableFillsTheLastEntry) {
  auto table = AlmostFullTable();
  // 20000 beats the top score of 10000, so all 2999 entries move down one and the last of them
  // lands in entry 2999.
  InsertAll(*table, {{-1, 20000}});

  ASSERT_EQ(table->count, kCandidateCapacity);
  EXPECT_EQ(table->entries[0].position, -1);
  EXPECT_EQ(table->entries[0].score, 20000);
  for (int i = 1; i < kCandidateCapacity; ++i) {
    ASSERT_EQ(table->entries[i].position, i - 1) << "entry " << i;
  }
  ExpectSamplesFollowEntries(*table);
}

// The table's invariant is that nothing lands past entry 2999; count and
// current sit right behind the entries and would be the first victims.
TEST(InsertCandidate, IntoFullTableWritesNothingPastTheEnd) {
  // The three scores aim at the front, at a tie with the lowest entry, and behind everything.
  for (std::int32_t score : {20000, 0, -5}) {
    auto table = AlmostFullTable();
    // Score 0 is below 7002, so this entry goes to the end and brings the count to capacity.
    InsertAll(*table, {{-1, 0}});
    table->current = 42;

    const WaveBlock block = MarkedBlock(-2);
    // Called directly, since InsertAll would raise the count itself and spoil the check on it
    // below.
    InsertCandidate(*table, -2, score, block.data());

    EXPECT_EQ(table->count, kCandidateCapacity) << score;
    EXPECT_EQ(table->current, 42) << score;
  }
}

TEST(ClearCandidates, ZeroesEveryEntryButNotCountOrCurrent) {
  auto table = AlmostFullTable();
  table->current = 7;
  // This entry lies just behind the used ones, as the count is one short of capacity. Clearing
  // only up to the count would leave it set.
  table->entries[kCandidateCapacity - 1] = {9, 9, MarkedBlock(9)};

  ClearCandidates(*table);

  EXPECT_EQ(table->count, kCandidateCapacity - 1);
  EXPECT_EQ(table->current, 7);
  const WaveBlock zeros{};
  // Goes over the whole array rather than up to `count`, so the marked last entry is checked too.
  for (const Candidate& entry : table->entries) {
    ASSERT_EQ(entry.position, 0);
    ASSERT_EQ(entry.score, 0);
    ASSERT_EQ(entry.samples, zeros);
  }
}

}  // namespace
}  // namespace wavelode::test
