// The vector byte scans and symmetry points against their plain loops, on
// every length and start up to a few vector widths, with the hit anywhere.
#include "search/ByteScan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "search/SlidingWaves.h"

namespace wavelode {
namespace {

using Scan = const std::uint8_t* (*)(const std::uint8_t*, const std::uint8_t*);

struct ScanCase {
  std::string name;
  Scan fast;
  Scan plain;
  std::uint8_t fill;  // bytes that never match
  std::uint8_t hit;   // a byte that matches
};

class ByteScanTest : public testing::TestWithParam<ScanCase> {};

TEST_P(ByteScanTest, AgreesWithThePlainLoop) {
  const ScanCase& c = GetParam();
  std::vector<std::uint8_t> bytes(200, c.fill);
  for (std::size_t begin = 0; begin < 20; ++begin) {
    for (std::size_t end = begin; end <= bytes.size(); ++end) {
      const auto* b = bytes.data() + begin;
      const auto* e = bytes.data() + end;
      ASSERT_EQ(c.fast(b, e), c.plain(b, e)) << "no hit, bytes " << begin << ".." << end;
      // One or two hits anywhere inside and just outside the range.
      for (std::size_t at = begin > 0 ? begin - 1 : 0; at < end + 1 && at < bytes.size(); at += 7) {
        bytes[at] = c.hit;
        bytes[(at * 5) % bytes.size()] = c.hit;
        ASSERT_EQ(c.fast(b, e), c.plain(b, e))
            << "hit at " << at << ", bytes " << begin << ".." << end;
        bytes[at] = c.fill;
        bytes[(at * 5) % bytes.size()] = c.fill;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scans, ByteScanTest,
    testing::Values(
        ScanCase{"LastNonNibble", FindLastNonNibble, plain::FindLastNonNibble, 15, 16},
        ScanCase{"LastNonNibbleHighBit", FindLastNonNibble, plain::FindLastNonNibble, 0, 0x80},
        ScanCase{"FirstNotLowHigh", FindFirstNotLow, plain::FindFirstNotLow, 7, 8},
        ScanCase{"FirstNotLowOrdinary", FindFirstNotLow, plain::FindFirstNotLow, 0, 0xF3},
        ScanCase{"FirstNotHighLow", FindFirstNotHigh, plain::FindFirstNotHigh, 8, 7},
        ScanCase{"FirstNotHighOrdinary", FindFirstNotHigh, plain::FindFirstNotHigh, 15, 16}),
    [](const testing::TestParamInfo<ScanCase>& info) { return info.param.name; });

// Pair sums over the whole 0..30 range, and few-level waves that sit on the
// table's edges (b = 0, 1, 2, 13, 14, 15).
TEST(SymmetryPoints, AgreesWithThePlainLoop) {
  std::mt19937 random(9);
  std::uint8_t wave[kWaveLength];
  for (int round = 0; round < 20000; ++round) {
    const int levels = 1 + static_cast<int>(random() % 16);
    const int low = static_cast<int>(random() % (17 - levels));
    for (auto& sample : wave) sample = static_cast<std::uint8_t>(low + random() % levels);
    ASSERT_EQ(SymmetryPoints(wave), plain::SymmetryPoints(wave)) << "round " << round;
  }
}

}  // namespace
}  // namespace wavelode
