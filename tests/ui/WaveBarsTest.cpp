// Bar geometry of the wave view, read as the pixels a fill would cover
// (right and bottom edges excluded).
#include "ui/WaveBars.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace wavelode::test {
namespace {

// Red goes in the low byte, the layout of a Windows COLORREF: Rgb(0, 240, 60) is 240 << 8 | 60 <<
// 16, or 0x3CF000.
constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return r | (g << 8) | (b << 16);
}

int FirstX(const PixelRect& r) {
  return r.left;
}
int LastX(const PixelRect& r) {
  return r.right - 1;
}
int FirstY(const PixelRect& r) {
  return r.top;
}
int LastY(const PixelRect& r) {
  return r.bottom - 1;
}

// 320 / 32 gives each bar ten columns, of which nine are filled: bar 3 covers 30..38, and 39 stays
// black.
TEST(WaveBarRect, TenPixelColumnsIn320x130) {
  for (int bar = 0; bar < 32; ++bar) {
    SCOPED_TRACE(bar);
    const PixelRect rect = WaveBarRect(bar, 15, 320, 130);
    EXPECT_EQ(FirstX(rect), 10 * bar);
    EXPECT_EQ(LastX(rect), 10 * bar + 8);
  }
}

struct HeightCase {
  const char* name;
  int sample;
  int firstY;
};

// The expected rows fit a bar of sample * 128 / 15 rows, rounded down, plus two, standing on row
// 129. For 7 that is 59 + 2 = 61 rows, so the first is 130 - 61 = 69.
TEST(WaveBarRect, HeightFollowsTheSampleIn320x130) {
  const HeightCase cases[] = {
      {"full scale fills the height", 15, 0},
      {"zero is two pixels high", 0, 128},
      {"seven: 130 - 7*128/15 - 2", 7, 69},
  };
  for (const HeightCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PixelRect rect = WaveBarRect(3, c.sample, 320, 130);
    EXPECT_EQ(FirstY(rect), c.firstY);
    EXPECT_EQ(LastY(rect), 129);
  }
}

// 100 / 32 is not whole. The expected columns fit bars that start at bar * 100 / 32, rounded down,
// and stop one column short of the next start: bar 7 starts at 21 and bar 8 at 25, so 21..23 are
// filled; bar 1 starts at 3, so bar 0 has 0..1.
TEST(WaveBarRect, WidthOf100SpreadsTheSparePixels) {
  // Which bar covers each column, -1 for none.
  std::vector<int> owner(100, -1);
  for (int bar = 0; bar < 32; ++bar) {
    const PixelRect rect = WaveBarRect(bar, 15, 100, 40);
    for (int x = FirstX(rect); x <= LastX(rect); ++x) {
      ASSERT_EQ(owner[x], -1) << "bars " << owner[x] << " and " << bar << " overlap at " << x;
      owner[x] = bar;
    }
    const int width = LastX(rect) - FirstX(rect) + 1;
    const bool wide = bar == 7 || bar == 15 || bar == 23 || bar == 31;
    EXPECT_EQ(width, wide ? 3 : 2) << "bar " << bar;
  }
  EXPECT_EQ(FirstX(WaveBarRect(7, 0, 100, 40)), 21);
  EXPECT_EQ(LastX(WaveBarRect(7, 0, 100, 40)), 23);
  EXPECT_EQ(FirstX(WaveBarRect(0, 0, 100, 40)), 0);
  EXPECT_EQ(LastX(WaveBarRect(0, 0, 100, 40)), 1);
  EXPECT_EQ(owner[99], -1) << "column 99 must stay black";
  // Stops before bar 31, whose gap is column 99, checked above.
  for (int bar = 0; bar + 1 < 32; ++bar) {
    EXPECT_EQ(owner[LastX(WaveBarRect(bar, 0, 100, 40)) + 1], -1) << "no gap after bar " << bar;
  }
}

TEST(WaveBarRect, StaysInsideTheClientArea) {
  // 33x2 is the tight case: barely a column per bar, and a height equal to that of the two-pixel
  // bar of sample 0.
  const int sizes[][2] = {{320, 130}, {100, 40}, {377, 166}, {33, 2}};
  for (const auto& size : sizes) {
    const PixelRect area = WaveBackgroundRect(size[0], size[1]);
    for (int bar = 0; bar < 32; ++bar) {
      for (int sample = 0; sample <= 15; ++sample) {
        const PixelRect rect = WaveBarRect(bar, sample, size[0], size[1]);
        SCOPED_TRACE(testing::Message()
                     << size[0] << "x" << size[1] << " bar " << bar << " sample " << sample);
        EXPECT_GE(rect.left, area.left);
        EXPECT_GE(rect.top, area.top);
        EXPECT_LE(rect.right, area.right);
        EXPECT_EQ(rect.bottom, area.bottom);
      }
    }
  }
}

TEST(WaveColours, AreGreenBarsOnBlack) {
  EXPECT_EQ(kWaveBarColour, Rgb(0, 240, 60));
  EXPECT_EQ(kWaveBackgroundColour, Rgb(0, 0, 0));
  const PixelRect area = WaveBackgroundRect(320, 130);
  EXPECT_EQ(area.left, 0);
  EXPECT_EQ(area.top, 0);
  EXPECT_EQ(area.right, 320);
  EXPECT_EQ(area.bottom, 130);
}

}  // namespace
}  // namespace wavelode::test
