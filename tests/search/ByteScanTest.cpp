// The vector byte scans (each unit) against their plain loops, on every
// length and start up to a few vector widths, with the hit anywhere; the
// chunk look with chunks of nibbles, and ones spoilt by a single byte, on
// and off its grid.
#include "search/ByteScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace wavelode::test {
namespace {

// Which of a unit's scans a case runs.
using Pick = ByteScanFunction ByteScans::*;

struct ScanCase {
  std::string name;
  VectorUnit unit;
  Pick scan;
  std::uint8_t fill;  // bytes that never match
  std::uint8_t hit;   // a byte that matches
};

class ByteScanTest : public testing::TestWithParam<ScanCase> {};

TEST_P(ByteScanTest, AgreesWithThePlainLoop) {
  const ScanCase& c = GetParam();
  if (c.unit > WidestVectorUnit())
    GTEST_SKIP() << "this processor has no " << VectorUnitName(c.unit);
  const ByteScanFunction fast = ScansOn(c.unit).*c.scan;
  const ByteScanFunction plain = ScansOn(VectorUnit::kNone).*c.scan;
  ASSERT_NE(fast, plain) << "the unit's own scan";
  std::vector<std::uint8_t> bytes(300, c.fill);
  for (std::size_t begin = 0; begin < 40; ++begin) {
    for (std::size_t end = begin; end <= bytes.size(); ++end) {
      const auto* b = bytes.data() + begin;
      const auto* e = bytes.data() + end;
      ASSERT_EQ(fast(b, e), plain(b, e)) << "no hit, bytes " << begin << ".." << end;
      // One or two hits anywhere inside and just outside the range.
      for (std::size_t at = begin > 0 ? begin - 1 : 0; at < end + 1 && at < bytes.size(); at += 7) {
        bytes[at] = c.hit;
        bytes[(at * 5) % bytes.size()] = c.hit;
        ASSERT_EQ(fast(b, e), plain(b, e)) << "hit at " << at << ", bytes " << begin << ".." << end;
        bytes[at] = c.fill;
        bytes[(at * 5) % bytes.size()] = c.fill;
      }
    }
  }
}

// Every scan on every vector unit, with bytes that sit on each class's edges.
std::vector<ScanCase> ScanCases() {
  struct Edge {
    const char* name;
    Pick scan;
    std::uint8_t fill;
    std::uint8_t hit;
  };
  const Edge edges[] = {
      {"LastNonNibble", &ByteScans::findLastNonNibble, 15, 16},
      {"LastNonNibbleHighBit", &ByteScans::findLastNonNibble, 0, 0x80},
      {"FirstNonNibble", &ByteScans::findFirstNonNibble, 15, 16},
      {"FirstNonNibbleHighBit", &ByteScans::findFirstNonNibble, 0, 0x80},
      {"FirstNotLowHigh", &ByteScans::findFirstNotLow, 7, 8},
      {"FirstNotLowOrdinary", &ByteScans::findFirstNotLow, 0, 0xF3},
      {"FirstNotHighLow", &ByteScans::findFirstNotHigh, 8, 7},
      {"FirstNotHighOrdinary", &ByteScans::findFirstNotHigh, 15, 16},
      {"FirstNotHighTop", &ByteScans::findFirstNotHigh, 8, 0x88},
  };
  std::vector<ScanCase> cases;
  for (const VectorUnit unit : {VectorUnit::kSse2, VectorUnit::kAvx2, VectorUnit::kAvx512}) {
    std::string unitName = VectorUnitName(unit);
    unitName.erase(std::remove(unitName.begin(), unitName.end(), '-'), unitName.end());
    for (const Edge& edge : edges)
      cases.push_back({unitName + edge.name, unit, edge.scan, edge.fill, edge.hit});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Scans, ByteScanTest, testing::ValuesIn(ScanCases()),
                         [](const testing::TestParamInfo<ScanCase>& info) {
                           return info.param.name;
                         });

class NibbleChunkTest : public testing::TestWithParam<VectorUnit> {};

TEST_P(NibbleChunkTest, AgreesWithThePlainLoop) {
  const VectorUnit unit = GetParam();
  if (unit > WidestVectorUnit()) GTEST_SKIP() << "this processor has no " << VectorUnitName(unit);
  const ByteScanFunction fast = ScansOn(unit).findNibbleChunk;
  const ByteScanFunction plain = ScansOn(VectorUnit::kNone).findNibbleChunk;
  ASSERT_NE(fast, plain) << "the unit's own scan";
  // Past several of the vector path's four-chunk steps.
  std::vector<std::uint8_t> bytes(6 * 4 * kNibbleChunkStride, 0x10);
  const std::size_t begins[] = {0, 1, 31, 32, 33, 100};
  auto agree = [&](const std::string& what) {
    for (const std::size_t begin : begins) {
      const auto* b = bytes.data() + begin;
      for (std::size_t end = begin; end <= bytes.size(); end += 1 + end % 61) {
        const auto* e = bytes.data() + end;
        ASSERT_EQ(fast(b, e) - b, plain(b, e) - b) << what << ", bytes " << begin << ".." << end;
      }
    }
  };
  const std::size_t last = bytes.size() - kNibbleChunkBytes;
  for (std::size_t run = 0; run <= last; run += 37) {
    // A chunk of nibbles here and another further on or before.
    const std::size_t other = run * 7 % last;
    for (const std::size_t at : {run, other})
      std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), kNibbleChunkBytes, 15);
    const std::string where =
        "nibbles from " + std::to_string(run) + " and " + std::to_string(other);
    agree(where);
    if (HasFatalFailure()) return;
    // One byte above the nibbles spoils the first chunk.
    for (const std::size_t spoilt : {run, run + kNibbleChunkBytes - 1}) {
      bytes[spoilt] = 0x80;
      agree(where + ", byte " + std::to_string(spoilt) + " spoilt");
      if (HasFatalFailure()) return;
      bytes[spoilt] = 15;
    }
    for (const std::size_t at : {run, other})
      std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), kNibbleChunkBytes, 0x10);
  }
}

INSTANTIATE_TEST_SUITE_P(Units, NibbleChunkTest,
                         testing::Values(VectorUnit::kSse2, VectorUnit::kAvx2, VectorUnit::kAvx512),
                         [](const testing::TestParamInfo<VectorUnit>& info) {
                           std::string name = VectorUnitName(info.param);
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name;
                         });

}  // namespace
}  // namespace wavelode::test
