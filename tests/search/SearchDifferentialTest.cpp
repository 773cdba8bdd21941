// The fast driver and block tests against the plain offset-by-offset reference,
// on random and crafted sources, in every layout of reads, slices and threads:
// every entry of the table, the outcome and the last position shown.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "search/WaveBlock.h"
#include "search/WaveSearch.h"
#include "threading/ThreadRunner.h"
#include "tests/search/RecordingProgress.h"
#include "tests/search/ReferenceSearch.h"
#include "tests/search/TestSources.h"
#include "tests/search/TestWaves.h"

namespace wavelode {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One read covers 64 KiB of offsets plus a block's worth of overlap; sizes
// near its multiples put blocks, skips and short reads on the seams.
constexpr std::size_t kSeam = 65536 + 255;

// Byte k is drawn from `levels`, except that with probability `outOfRange`
// it is an ordinary byte 16..255.
Bytes RandomBytes(std::uint32_t seed, std::size_t size, int levels, double outOfRange) {
  std::mt19937 random(seed);
  const auto threshold = static_cast<std::uint32_t>(outOfRange * 4294967295.0);
  Bytes bytes(size);
  for (auto& byte : bytes) {
    byte = random() < threshold ? static_cast<std::uint8_t>(16 + random() % 240)
                                : static_cast<std::uint8_t>(random() % levels);
  }
  return bytes;
}

// Levels 0..7 with a rare 8..15: nibble runs that are probed at every offset
// but seldom cross the midline, so acceptances stay far below the cap.
Bytes MostlyLow(std::uint32_t seed, std::size_t size, double high, double outOfRange) {
  Bytes bytes = RandomBytes(seed, size, 8, outOfRange);
  std::mt19937 random(seed ^ 0x5EEDu);
  const auto threshold = static_cast<std::uint32_t>(high * 4294967295.0);
  for (auto& byte : bytes) {
    if (byte < 8 && random() < threshold) byte = static_cast<std::uint8_t>(8 + random() % 8);
  }
  return bytes;
}

// Stretches of wave-like runs, ramps, noise, flat low runs and ordinary bytes,
// with random lengths: acceptances, ties and skips of every size. Each kind
// after the first three is drawn `quietWeight` times as often, which thins
// out the acceptances so that a search can get past the first read.
Bytes Patchwork(std::uint32_t seed, std::size_t size, int quietWeight = 1) {
  std::mt19937 random(seed);
  Bytes bytes;
  while (bytes.size() < size) {
    const std::size_t length = 1 + random() % 600;
    const int draw = static_cast<int>(random() % (3 + 2 * quietWeight));
    const int kind = draw < 3 ? draw : 3 + (draw - 3) / quietWeight;
    for (std::size_t k = 0; k < length; ++k) {
      switch (kind) {
        case 0:
          bytes.push_back(k % 2 == 0 ? 7 : 8);
          break;
        case 1:
          bytes.push_back(static_cast<std::uint8_t>((k / 2) % 16));
          break;
        case 2:
          bytes.push_back(static_cast<std::uint8_t>(random() % 16));
          break;
        case 3:
          bytes.push_back(static_cast<std::uint8_t>(random() % 4));
          break;
        default:
          bytes.push_back(static_cast<std::uint8_t>(16 + random() % 240));
          break;
      }
    }
  }
  bytes.resize(size);
  return bytes;
}

Bytes WithByteAt(Bytes bytes, std::size_t at, std::uint8_t value) {
  bytes.at(at) = value;
  return bytes;
}

struct DifferentialCase {
  std::string name;
  std::function<std::unique_ptr<ByteSource>()> make;
};

std::function<std::unique_ptr<ByteSource>()> InMemory(std::function<Bytes()> bytes) {
  return [bytes] { return std::make_unique<MemorySource>(bytes()); };
}

std::function<std::unique_ptr<ByteSource>()> Shrunk(std::function<Bytes()> bytes,
                                                    std::int64_t measured) {
  return
      [bytes, measured] { return std::make_unique<test::MisreportingSource>(bytes(), measured); };
}

std::vector<DifferentialCase> Cases() {
  std::vector<DifferentialCase> cases;
  auto add = [&](std::string name, std::function<std::unique_ptr<ByteSource>()> make) {
    cases.push_back({std::move(name), std::move(make)});
  };

  for (std::size_t size : {0u, 1u, 255u, 256u, 257u, 511u, 4096u}) {
    add("RandomNibbles" + std::to_string(size),
        InMemory([size] { return RandomBytes(size + 1, size, 16, 0.0); }));
  }
  // Far more than 3000 acceptances: the stop and the cut to 99.
  add("RandomNibblesPastCapacity", InMemory([] { return RandomBytes(7, 40000, 16, 0.0); }));
  add("AlternatingPastCapacity", InMemory([] { return test::AlternatingRun(9000); }));

  const std::pair<const char*, double> densities[] = {
      {"Rare", 0.0005}, {"Sparse", 0.004}, {"Dense", 0.03}, {"Mostly", 0.5}};
  std::uint32_t seed = 100;
  for (const auto& [label, density] : densities) {
    add(std::string("Sprinkled") + label,
        InMemory([seed, density = density] { return RandomBytes(seed, 30000, 16, density); }));
    add(std::string("MostlyLowSprinkled") + label, InMemory([seed, density = density] {
          return MostlyLow(seed, 3 * kSeam, 0.02, density / 10);
        }));
    ++seed;
  }

  for (long delta : {-300L, -2L, -1L, 0L, 1L, 2L, 300L}) {
    const std::size_t size = kSeam + delta;
    const std::string suffix = (delta < 0 ? "Minus" : "Plus") + std::to_string(std::labs(delta));
    add("MostlyLowAtSeam" + suffix,
        InMemory([size] { return MostlyLow(static_cast<std::uint32_t>(size), size, 0.03, 0.0); }));
    add("PatchworkAtSecondSeam" + suffix,
        InMemory([size] { return Patchwork(static_cast<std::uint32_t>(size), size + 65536, 30); }));
  }
  // An out-of-range byte right at, before and after the end of the first read.
  for (std::size_t at : {kSeam - 256, kSeam - 2, kSeam - 1, kSeam, kSeam + 1}) {
    add("OutOfRangeByteAt" + std::to_string(at),
        InMemory([at] { return WithByteAt(MostlyLow(3, kSeam + 3000, 0.05, 0.0), at, 0xC3); }));
  }
  for (std::uint32_t s = 1; s <= 6; ++s) {
    add("Patchwork" + std::to_string(s), InMemory([s] { return Patchwork(s, 150000); }));
  }

  // Files that shrank after being measured: reads come back short early.
  add("ShrunkMidWindow", Shrunk([] { return MostlyLow(11, 40000, 0.05, 0.0); }, 200000));
  add("ShrunkPastFirstWindow", Shrunk([] { return MostlyLow(12, kSeam + 77, 0.05, 0.0); }, 400000));
  add("ShrunkToLessThanABlock", Shrunk([] { return RandomBytes(13, 100, 16, 0.0); }, 5000));
  add("ShrunkPatchwork", Shrunk([] { return Patchwork(14, 100000, 12); }, 1 << 20));
  // Measured sizes whose low 32 bits say something else.
  add("MeasuredLowBitsSmall",
      Shrunk([] { return MostlyLow(15, 5000, 0.05, 0.0); }, (std::int64_t{1} << 32) + 3000));
  add("MeasuredLowBitsNegative",
      Shrunk([] { return RandomBytes(16, 5000, 16, 0.0); }, (std::int64_t{1} << 31) + 3000));
  add("MeasuredSmallerThanData", Shrunk([] { return Patchwork(17, 50000); }, 20000));
  return cases;
}

// Read windows from one offset up, slices that cut blocks, runs and skips
// anywhere, and rounds of one to three tasks on threads.
struct Layout {
  std::int64_t windowOffsets;
  std::int64_t sliceOffsets;
  int workers;
};
constexpr Layout kLayouts[] = {
    {SearchOptions().windowOffsets, SearchOptions().sliceOffsets, 1},
    {1, 1, 1},
    {1, 300, 2},
    {7, 1000, 3},
    {256, 256, 2},
    {4096, 65536 + 255, 2},
    {SearchOptions().windowOffsets, 777, 2},
    {SearchOptions().windowOffsets, 40000, 3},
};

class SearchDifferentialTest : public testing::TestWithParam<DifferentialCase> {};

TEST_P(SearchDifferentialTest, MatchesReferenceSearch) {
  auto expectedTable = std::make_unique<CandidateTable>();
  test::RecordingProgress expectedShown;
  const auto referenceSource = GetParam().make();
  const SearchOutcome expected =
      reference::SearchWaves(*referenceSource, *expectedTable, &expectedShown);

  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE("window " + std::to_string(layout.windowOffsets) + ", slice " +
                 std::to_string(layout.sliceOffsets) + ", workers " +
                 std::to_string(layout.workers));
    auto actualTable = std::make_unique<CandidateTable>();
    test::RecordingProgress actualShown;
    // Stale contents from an earlier search must not survive.
    actualTable->entries[kCandidateCapacity - 1].score = 1234;
    actualTable->current = 3;
    ThreadRunner runner(layout.workers);
    SearchOptions options;
    options.windowOffsets = layout.windowOffsets;
    options.sliceOffsets = layout.sliceOffsets;
    options.runner = &runner;

    const auto source = GetParam().make();
    const SearchOutcome actual = SearchWaves(*source, *actualTable, &actualShown, options);

    EXPECT_EQ(actual.found, expected.found);
    EXPECT_EQ(actual.count, expected.count);
    EXPECT_EQ(actualTable->count, expectedTable->count);
    EXPECT_EQ(actualTable->current, expectedTable->current);
    // The display ends on the last crossing block; before it come only the
    // offsets reached at the end of a round of slices.
    std::vector<std::int32_t> walked = actualShown.positions;
    if (!expectedShown.positions.empty()) {
      ASSERT_FALSE(walked.empty());
      EXPECT_EQ(walked.back(), expectedShown.positions.back());
      walked.pop_back();
    }
    for (std::size_t k = 0; k < walked.size(); ++k) {
      ASSERT_EQ(walked[k] % layout.sliceOffsets, 0) << "shown " << walked[k];
      if (k > 0) {
        ASSERT_LT(walked[k - 1], walked[k]);
      }
    }
    // Entries past count are never shown but stay as the search left them.
    for (int i = 0; i < kCandidateCapacity; ++i) {
      const Candidate& a = actualTable->entries[i];
      const Candidate& e = expectedTable->entries[i];
      ASSERT_EQ(a.position, e.position) << "entry " << i;
      ASSERT_EQ(a.score, e.score) << "entry " << i;
      ASSERT_EQ(a.samples, e.samples) << "entry " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, SearchDifferentialTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<DifferentialCase>& info) {
                           return info.param.name;
                         });

// The block tests alone, on far more blocks than the searches reach: noise,
// few-level blocks (many repeats near the 16-position limit) and skewed ones.
TEST(BlockTestsDifferential, MatchReferenceOnRandomBlocks) {
  std::mt19937 random(2024);
  WaveBlock block;
  for (int round = 0; round < 30000; ++round) {
    const int levels = 1 + static_cast<int>(random() % 16);
    const int offset = static_cast<int>(random() % (17 - levels));
    for (auto& byte : block) byte = static_cast<std::uint8_t>(offset + random() % levels);
    // Some blocks copy one wave into others, partly, to sit on the limit.
    if (round % 3 == 0) {
      const int from = static_cast<int>(random() % 8);
      const int to = static_cast<int>(random() % 8);
      const int keep = 14 + static_cast<int>(random() % 6);
      for (int k = 0; k < keep; ++k) block[32 * to + k] = block[32 * from + k];
    }
    ASSERT_EQ(EveryWaveCrossesMid(block.data()), reference::EveryWaveCrossesMid(block.data()))
        << "round " << round;
    ASSERT_EQ(ScoreWaveBlock(block.data()), reference::ScoreWaveBlock(block.data()))
        << "round " << round;
  }
}

}  // namespace
}  // namespace wavelode
