// Texts of the candidate on show and of the search position.
#include "ui/DisplayTexts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace wavelode::test {
namespace {

struct PositionCase {
  const char* name;
  std::int32_t position;
  std::int64_t fileSize;
  const wchar_t* expected;
};

// The second number is the low 32 bits of the size, less one, as a signed value. A size of 2^32 +
// 300 keeps 300 and shows 299; 2^31 reads as -2147483648, and one less wraps round to 2147483647.
TEST(PositionText, ShowsPositionAndLastOffsetOfLow32BitSize) {
  const PositionCase cases[] = {
      {"middle of 10000 bytes", 5000, 10000, L"5000 / 9999"},
      {"inside one million bytes", 123456, 1000000, L"123456 / 999999"},
      {"first offset", 0, 10000, L"0 / 9999"},
      {"empty source wraps to -1", 0, 0, L"0 / -1"},
      {"only the low 32 bits count", 7, (std::int64_t{1} << 32) + 300, L"7 / 299"},
      {"low half 2^31 wraps to the largest", 1, std::int64_t{1} << 31, L"1 / 2147483647"},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PositionText(c.position, c.fileSize), c.expected);
  }
}

// The index passed in counts from 0 and the text from 1, so index 98 of 99 reads as the 99th.
TEST(CandidateText, CountsFromOneAndShowsTheTotal) {
  EXPECT_EQ(CandidateText(0, 5), L"第1候補(全5)");
  EXPECT_EQ(CandidateText(4, 5), L"第5候補(全5)");
  EXPECT_EQ(CandidateText(98, 99), L"第99候補(全99)");
}

TEST(ScoreAndWaveNumberText, ArePlainDecimals) {
  EXPECT_EQ(ScoreText(200), L"200");
  EXPECT_EQ(ScoreText(-31), L"-31");
  EXPECT_EQ(WaveNumberText(0), L"No.1");
  EXPECT_EQ(WaveNumberText(7), L"No.8");
}

// Here the wave number is passed as shown, 1 for No.1, whereas WaveNumberText takes it from 0.
TEST(WaveLineText, WidensTheListLineOfARamp) {
  std::uint8_t ramp[32];
  // Each level from 0 to 15 appears twice in a row, so the line ends in two F digits.
  for (int i = 0; i < 32; ++i) ramp[i] = static_cast<std::uint8_t>(i / 2);
  const std::wstring line = WaveLineText(1, ramp);
  // 6 characters of "No.1: " and 32 samples of one hex digit and one space each: 6 + 64 = 70, the
  // last space included.
  EXPECT_EQ(line.size(), 70u);
  EXPECT_EQ(line.substr(0, 17), L"No.1: 0 0 1 1 2 2");
  EXPECT_EQ(line.substr(line.size() - 4), L"F F ");
}

}  // namespace
}  // namespace wavelode::test
