// The search position is redrawn at most about 30 times a second, and the
// last reported position is always on show before the report box.
#include "ui/ProgressThrottle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace wavelode::test {
namespace {

struct Report {
  std::int32_t position;
  std::int64_t ms;
};

// Drives a throttle the way the window does during one search and returns
// the positions that reached the screen, the final flush included.
std::vector<std::int32_t> ShownDuringSearch(const std::vector<Report>& reports) {
  ProgressThrottle throttle;
  std::vector<std::int32_t> shown;
  for (const Report& r : reports) {
    if (throttle.ShouldShow(r.position, r.ms)) shown.push_back(r.position);
  }
  if (std::optional<std::int32_t> last = throttle.TakeUnshown()) shown.push_back(*last);
  return shown;
}

TEST(ProgressThrottle, BurstWithinOneIntervalShowsFirstAndFlushesLast) {
  std::vector<Report> reports;
  for (int i = 0; i < 1000; ++i) reports.push_back({i * 3, i * 32 / 1000});
  EXPECT_EQ(ShownDuringSearch(reports), (std::vector<std::int32_t>{0, 2997}));
}

TEST(ProgressThrottle, SpacedReportsAllShowAndNeedNoFlush) {
  EXPECT_EQ(ShownDuringSearch({{10, 0}, {20, 33}, {30, 66}, {40, 500}}),
            (std::vector<std::int32_t>{10, 20, 30, 40}));
  EXPECT_EQ(ShownDuringSearch({{7, 1000}}), (std::vector<std::int32_t>{7}));
  EXPECT_TRUE(ShownDuringSearch({}).empty());
}

TEST(ProgressThrottle, LastReportIsShownEvenWhenItCameRightAfterOneShown) {
  EXPECT_EQ(ShownDuringSearch({{10, 0}, {20, 40}, {21, 41}}),
            (std::vector<std::int32_t>{10, 20, 21}));
}

TEST(ProgressThrottle, SteadyStreamRedrawsAboutThirtyTimesASecond) {
  std::vector<Report> reports;
  for (int ms = 0; ms < 1000; ++ms) {
    for (int k = 0; k < 5; ++k) reports.push_back({ms * 5 + k, ms});
  }
  const std::vector<std::int32_t> shown = ShownDuringSearch(reports);
  EXPECT_GE(shown.size(), 30u);
  EXPECT_LE(shown.size(), 32u);  // 31 timed redraws at most, plus the flush
  EXPECT_EQ(shown.back(), 4999);
}

TEST(ProgressThrottle, FlushIsTakenOnce) {
  ProgressThrottle throttle;
  EXPECT_TRUE(throttle.ShouldShow(1, 0));
  EXPECT_FALSE(throttle.ShouldShow(2, 5));
  EXPECT_EQ(throttle.TakeUnshown(), std::optional<std::int32_t>(2));
  EXPECT_EQ(throttle.TakeUnshown(), std::nullopt);
}

}  // namespace
}  // namespace wavelode::test
