// The preset bank: byte layout, parameter values checked against their
// definition (not a copy of the writer's table), and stopping on a failed write.
#include "export/BankWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/TestCandidates.h"

namespace wavelode::test {
namespace {

// Builds preset banks in memory with WriteBank and checks the bytes at offsets worked out here.
// ProgramStart and ParamAt turn a one-based program number and a zero-based parameter number into
// an offset, and BigEndianAt and TextAt read what is there. These readers do no bounds checks, so
// the layout tests assert the bank's size before using them. The last test swaps the memory sink
// for one that refuses a chosen write and counts the calls.
constexpr std::size_t kHeader = 156;
// 56 bytes of program header and name, then 38 parameters of 4 bytes: 56 + 152 = 208. Sixteen
// programs after the bank header end at 156 + 16 * 208 = 3484.
constexpr std::size_t kProgram = 208;
constexpr int kPrograms = 16;

// A refused write is recorded as a failure but the bytes so far are still returned, since a fatal
// ASSERT cannot be used in a function that returns a value. Callers therefore check the size
// themselves.
std::vector<std::uint8_t> BankOf(const Candidate& candidate) {
  MemorySink sink;
  EXPECT_TRUE(WriteBank(candidate, sink));
  return sink.Bytes();
}

// Programs count from 1: program 1 starts at 156, program 2 at 364.
std::size_t ProgramStart(int n) {
  return kHeader + kProgram * static_cast<std::size_t>(n - 1);
}

// Each byte is widened to 32 unsigned bits before the shift; as a promoted int, a top byte of 0x80
// or more would be shifted into the sign bit.
std::uint32_t BigEndianAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
}

// The 56 skips the program's 28 header bytes and 28 name bytes. Parameter 6 of program 1 is at 156
// + 56 + 24 = 236.
std::uint32_t ParamAt(const std::vector<std::uint8_t>& bytes, int program, int param) {
  return BigEndianAt(bytes, ProgramStart(program) + 56 + 4 * static_cast<std::size_t>(param));
}

// Comparing bits leaves no rounding tolerance and tells 0.0 from -0.0.
std::uint32_t FloatBits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

std::string TextAt(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t n) {
  return std::string(bytes.begin() + static_cast<long>(at),
                     bytes.begin() + static_cast<long>(at + n));
}

bool AllZero(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to) {
  return std::all_of(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(to),
                     [](std::uint8_t b) { return b == 0; });
}

// A sample level as the plug-in expects it: 16(v+1)/255, capped at 1. Float
// division of these exact integers is the correctly rounded single value.
std::uint32_t ExpectedLevelBits(int v) {
  // Level 0 gives 16/255 and level 14 gives 240/255; level 15 would give 256/255, so only there
  // does the cap apply.
  return FloatBits(std::min(1.0f, 16.0f * static_cast<float>(v + 1) / 255.0f));
}

TEST(BankWriter, HeaderAndProgramHeadersFollowTheBankLayout) {
  const std::vector<std::uint8_t> bank = BankOf(DistinctWavesCandidate());
  ASSERT_EQ(bank.size(), kBankFileSize);

  EXPECT_EQ(TextAt(bank, 0, 4), "CcnK");
  EXPECT_EQ(BigEndianAt(bank, 4), 0u) << "bank chunk size is left at 0";
  EXPECT_EQ(TextAt(bank, 8, 4), "FxBk");
  EXPECT_EQ(BigEndianAt(bank, 12), 1u);
  EXPECT_EQ(TextAt(bank, 16, 4), "Plnk");
  EXPECT_EQ(BigEndianAt(bank, 20), 1u);
  EXPECT_EQ(BigEndianAt(bank, 24), 16u) << "program count";
  EXPECT_TRUE(AllZero(bank, 28, kHeader));

  for (int n = 1; n <= kPrograms; ++n) {
    SCOPED_TRACE("program " + std::to_string(n));
    const std::size_t p = ProgramStart(n);
    // Programs 9 to 16 go round to waves 1 to 8 again, so program 9 is named after wave 1.
    const int wave = (n - 1) % 8 + 1;
    EXPECT_EQ(TextAt(bank, p, 4), "CcnK");
    EXPECT_EQ(BigEndianAt(bank, p + 4), 0u) << "program chunk size is left at 0";
    EXPECT_EQ(TextAt(bank, p + 8, 4), "FxCk");
    EXPECT_EQ(BigEndianAt(bank, p + 12), 1u);
    EXPECT_EQ(TextAt(bank, p + 16, 4), "Plnk");
    EXPECT_EQ(BigEndianAt(bank, p + 20), 1u);
    EXPECT_EQ(BigEndianAt(bank, p + 24), 38u) << "parameter count";
    // Eight characters and one digit make nine, so the padding checked next starts at 28 + 9 = 37.
    EXPECT_EQ(TextAt(bank, p + 28, 9), "Wave No." + std::to_string(wave));
    EXPECT_TRUE(AllZero(bank, p + 37, p + 56)) << "name is NUL-padded to 28 bytes";
  }
}

TEST(BankWriter, SecondHalfRepeatsTheFirst) {
  const std::vector<std::uint8_t> bank = BankOf(DistinctWavesCandidate());
  ASSERT_EQ(bank.size(), kBankFileSize);
  for (int n = 1; n <= 8; ++n) {
    // Compares whole programs, headers and names included: program 1 at 156 to 363 against program
    // 9 from 1820.
    EXPECT_TRUE(std::equal(bank.begin() + static_cast<long>(ProgramStart(n)),
                           bank.begin() + static_cast<long>(ProgramStart(n) + kProgram),
                           bank.begin() + static_cast<long>(ProgramStart(n + 8))))
        << "program " << n + 8 << " differs from program " << n;
  }
}

TEST(BankWriter, ParametersCarryTheFixedValuesThenEverySample) {
  const Candidate candidate = DistinctWavesCandidate();
  const std::vector<std::uint8_t> bank = BankOf(candidate);
  ASSERT_EQ(bank.size(), kBankFileSize);

  // Parameters 0 to 5 in file order; the samples follow from parameter 6.
  const float fixed[6] = {1.0f, 32.0f / 255.0f, 70.0f / 255.0f, 114.0f / 255.0f, 3.0f / 7.0f, 0.0f};
  for (int n = 1; n <= kPrograms; ++n) {
    SCOPED_TRACE("program " + std::to_string(n));
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(ParamAt(bank, n, k), FloatBits(fixed[k])) << "parameter " << k;
    }
    const int w = (n - 1) % 8;
    for (int j = 0; j < kWaveLength; ++j) {
      // Samples lie wave after wave, and w counts from 0. For program 10 and j = 3, w is 1 and the
      // index is 32 + 3 = 35.
      const int level = candidate.samples[static_cast<std::size_t>(kWaveLength * w + j)];
      EXPECT_EQ(ParamAt(bank, n, 6 + j), ExpectedLevelBits(level))
          << "sample " << j << " of wave " << w + 1 << ", level " << level;
    }
  }
}

TEST(BankWriter, LowestAndHighestLevelsGiveTheirKnownBits) {
  const Candidate alternating = MakeCandidate([](int, int j) { return j % 2 == 0 ? 0 : 15; });
  const std::vector<std::uint8_t> bank = BankOf(alternating);
  ASSERT_EQ(bank.size(), kBankFileSize);
  // The first and last program of each half.
  for (int n : {1, 8, 9, 16}) {
    for (int j = 0; j < kWaveLength; ++j) {
      // The bits of 16/255 and of 1.0 written out, so this check does not lean on
      // ExpectedLevelBits.
      EXPECT_EQ(ParamAt(bank, n, 6 + j), j % 2 == 0 ? 0x3D808081u : 0x3F800000u)
          << "program " << n << ", sample " << j;
    }
  }
}

// Counts writes and refuses the one with index `fail_at` (never, if negative).
class FailingSink : public ByteSink {
 public:
  explicit FailingSink(int fail_at) : fail_at_(fail_at) {}
  bool Write(const void*, std::size_t n) override {
    ++attempts_;
    // The attempt is counted before the refusal, so a refused call shows in Attempts() but not in
    // Written(). The index is zero-based, which is why -1 never matches.
    if (attempts_ - 1 == fail_at_) return false;
    written_ += n;
    return true;
  }
  int Attempts() const { return attempts_; }
  std::size_t Written() const { return written_; }

 private:
  int fail_at_;
  int attempts_ = 0;
  std::size_t written_ = 0;
};

TEST(BankWriter, StopsAtTheFirstFailedWrite) {
  // A run without refusals finds the number of writes, from which the later failure points are
  // worked out.
  FailingSink counting(-1);
  ASSERT_TRUE(WriteBank(DistinctWavesCandidate(), counting));
  ASSERT_EQ(counting.Written(), kBankFileSize);
  const int total = counting.Attempts();

  // The indices depend on how the writer splits its output. With one write for the bank header and
  // k for each program, total is 1 + 16k, so total / 2 + 1 is 8k + 1, the first write of the ninth
  // program.
  const struct {
    const char* where;
    int fail_at;
  } cases[] = {
      {"bank header", 0},
      {"first program header", 1},
      {"first program name", 2},
      {"a sample of the first program", 10},
      {"ninth program", total / 2 + 1},
      {"last sample", total - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    FailingSink sink(c.fail_at);
    EXPECT_FALSE(WriteBank(DistinctWavesCandidate(), sink));
    // The refused call must be the last one: a refusal at index 2 means exactly three attempts.
    EXPECT_EQ(sink.Attempts(), c.fail_at + 1) << "wrote on after a failure";
  }
}

}  // namespace
}  // namespace wavelode::test
