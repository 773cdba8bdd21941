// The raw dump: the block's bytes unchanged, and a dump searched again finds
// exactly the block that was saved.
#include "export/DumpWriter.h"

#include <gtest/gtest.h>

#include <vector>

#include "search/ByteSource.h"
#include "search/WaveSearch.h"
#include "tests/support/TestCandidates.h"

namespace wavelode::test {
namespace {

class RefusingSink : public ByteSink {
 public:
  bool Write(const void*, std::size_t) override { return false; }
};

TEST(DumpWriter, WritesTheSamplesAsTheyAre) {
  const Candidate candidate = DistinctWavesCandidate();
  MemorySink sink;
  ASSERT_TRUE(WriteDump(candidate, sink));
  EXPECT_EQ(sink.Bytes(),
            std::vector<std::uint8_t>(candidate.samples.begin(), candidate.samples.end()));

  RefusingSink refusing;
  EXPECT_FALSE(WriteDump(candidate, refusing));
}

TEST(DumpWriter, ADumpIsFoundAgainByTheSearch) {
  // Eight ramps (0,0,1,1,...,15,15), wave k rotated left by 4k samples: a
  // block whose wave-likeness index is known to be 416.
  const Candidate saved = MakeCandidate([](int w, int j) { return ((j + 4 * w) % 32) / 2; },
                                        /*position=*/9000, /*score=*/416);
  MemorySink sink;
  ASSERT_TRUE(WriteDump(saved, sink));

  MemorySource dump(sink.Bytes());
  static CandidateTable table;  // too large for the test's stack
  const SearchOutcome outcome = SearchWaves(dump, table, nullptr);

  ASSERT_TRUE(outcome.found);
  ASSERT_EQ(outcome.count, 1);
  EXPECT_EQ(table.entries[0].position, 0);
  EXPECT_EQ(table.entries[0].score, saved.score);
  EXPECT_EQ(table.entries[0].samples, saved.samples);
}

}  // namespace
}  // namespace wavelode::test
