// The bomb rule: where a member and an archive are stopped, and that the
// stop holds once reached.
#include "archive/ExpansionGuard.h"

#include <gtest/gtest.h>

namespace wavelode::test {
namespace {

constexpr std::int64_t kMiB = std::int64_t{1} << 20;

TEST(ExpansionGuard, StopsAMemberPastTheFloorAndTheRatio) {
  const ExpansionLimits limits;  // 100:1 past 64 MiB; the archive past 1 GiB
  const struct {
    const char* name;
    std::int64_t out;     // bytes out of the member
    std::int64_t packed;  // packed bytes read for it
    bool goesOn;
  } cases[] = {
      {"a blank 64 MiB dump packs as far as it likes", 64 * kMiB, 1, true},
      {"past the floor at more than 100:1", 64 * kMiB + 1, 64 * kMiB / 100 - 1, false},
      {"past the floor at exactly 100:1", 64 * kMiB + 100, (64 * kMiB + 100) / 100, false},
      {"past the floor at under 100:1", 64 * kMiB + 1, 64 * kMiB / 100 + 1, true},
      {"a large member that packs normally", 1024 * kMiB - 1, 400 * kMiB, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpansionGuard guard(limits);
    guard.StartMember(1000);
    EXPECT_EQ(guard.Count(c.out, 1000 + c.packed), c.goesOn);
    EXPECT_EQ(guard.Refusal().empty(), c.goesOn) << guard.Refusal();
    EXPECT_FALSE(guard.ArchiveExhausted());
  }
}

TEST(ExpansionGuard, ARefusalHoldsForTheMemberAndTheNextMemberStartsAfresh) {
  ExpansionGuard guard(ExpansionLimits{});
  guard.StartMember(0);
  EXPECT_FALSE(guard.Count(65 * kMiB, 1));
  EXPECT_EQ(guard.Refusal(),
            "refused as a decompression bomb: past 64 MiB it expands to more than 100 times its "
            "packed size; skipped");
  EXPECT_FALSE(guard.Count(0, 100 * kMiB));
  guard.StartMember(100 * kMiB);
  EXPECT_TRUE(guard.Count(kMiB, 101 * kMiB));
  EXPECT_EQ(guard.Refusal(), "");
}

TEST(ExpansionGuard, AMemberThatIsAnArchiveCountsWithAllItHolds) {
  ExpansionGuard guard(ExpansionLimits{});
  guard.StartMember(0);
  guard.Within("inner.zip");
  // Its members of 40 MiB each, under the floor one by one, from 100 KiB in all.
  EXPECT_TRUE(guard.Count(40 * kMiB, 50 * 1024));
  EXPECT_FALSE(guard.Count(40 * kMiB, 100 * 1024));
  EXPECT_EQ(guard.Refusal(),
            "refused as a decompression bomb: past 64 MiB inner.zip with all it holds expands to "
            "more than 100 times its packed size; the rest of it is skipped");
  guard.StartMember(100 * 1024);
  EXPECT_TRUE(guard.Count(kMiB, 200 * 1024));
}

TEST(ExpansionGuard, StopsTheArchiveWhenManySmallMembersAddUp) {
  ExpansionGuard guard(ExpansionLimits{});
  // Members of 60 MiB (under the floor), each from 100 KiB: 600:1 in all.
  std::int64_t packed = 0;
  int members = 0;
  bool goesOn = true;
  while (goesOn && members < 100) {
    guard.StartMember(packed);
    packed += 100 * 1024;
    goesOn = guard.Count(60 * kMiB, packed);
    ++members;
  }
  EXPECT_EQ(members, 18);  // the first to pass 1 GiB
  EXPECT_TRUE(guard.ArchiveExhausted());
  EXPECT_EQ(guard.Refusal(),
            "refused as a decompression bomb: the archive's members pass 1 GiB and 100 times its "
            "packed size; the rest of the archive is skipped");
}

TEST(ExpansionGuard, StatesItsLimits) {
  EXPECT_EQ(ExpansionLimitsText(ExpansionLimits{}),
            "a member past 64 MiB that expands to more than 100 times its packed size;\n"
            "an archive whose members pass 1 GiB and 100 times the archive's size");
}

}  // namespace
}  // namespace wavelode::test
