// Trackbar arithmetic: truncated position / (size * 0.0001), never undefined.
#include "ui/PositionSlider.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace wavelode::test {
namespace {

struct SliderCase {
  const char* name;
  std::int32_t position;
  std::int64_t fileSize;
  int expected;
};

// The scale is the size times 0.0001. For position 44 of 300 bytes that is 44 / 0.03 = 1466.67,
// cut to 1466. Position 5 on a scale of zero divides to infinity and must come out as kSliderMax.
TEST(SliderPosition, TruncatesTheShareOfTheFile) {
  const SliderCase cases[] = {
      {"half of 10000 bytes", 5000, 10000, 5000},
      {"1234.56 truncates", 123456, 1000000, 1234},
      {"offset 0", 0, 10000, 0},
      {"last block of a 300-byte file", 44, 300, 1466},
      {"300 * 0.0001 rounds up, so 3 gives 99", 3, 300, 99},
      {"last block of one million bytes", 999744, 1000000, 9997},
      {"empty file, nothing to divide", 0, 0, 0},
      {"zero scale clamps to the end", 5, 0, kSliderMax},
      {"position past the file clamps", std::numeric_limits<std::int32_t>::max(), 1000, kSliderMax},
  };
  for (const SliderCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SliderPosition(c.position, SliderScale(c.fileSize)), c.expected);
  }
}

// Converting NaN or a value outside int's range to int is undefined in C++, so such quotients must
// be handled before the cast. 10 / infinity is an ordinary 0, and 10 / -1 = -10 is raised to the
// minimum.
TEST(SliderPosition, NonFiniteScaleStaysInRange) {
  EXPECT_EQ(SliderPosition(10, std::numeric_limits<double>::quiet_NaN()), kSliderMin);
  EXPECT_EQ(SliderPosition(10, std::numeric_limits<double>::infinity()), 0);
  EXPECT_EQ(SliderPosition(10, -1.0), kSliderMin);
}

TEST(SliderPosition, RisesWithThePositionAndStaysBelowTheEnd) {
  for (std::int64_t size :
       {std::int64_t{256}, std::int64_t{300}, std::int64_t{10007}, std::int64_t{999983}}) {
    SCOPED_TRACE(size);
    const double scale = SliderScale(size);
    int previous = 0;
    // Visits each offset where a whole 256-byte block fits: only 0 for size 256, 0 to 44 for size
    // 300.
    for (std::int64_t p = 0; p + 256 <= size; ++p) {
      const int slider = SliderPosition(static_cast<std::int32_t>(p), scale);
      // ASSERT ends the test at the first bad offset, where EXPECT could report nearly a million
      // of them.
      ASSERT_GE(slider, previous) << "at " << p;
      ASSERT_LT(slider, kSliderMax) << "at " << p;
      previous = slider;
    }
  }
}

}  // namespace
}  // namespace wavelode::test
