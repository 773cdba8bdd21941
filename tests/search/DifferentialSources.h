// Sources on which the search must behave exactly as the plain reference:
// random and crafted bytes, read seams, early ends and lying sizes. Shared by
// every test that compares a listing with the reference.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "search/ByteScan.h"
#include "search/ByteSource.h"
#include "search/WaveSearch.h"

namespace wavelode::test {

struct DifferentialCase {
  std::string name;
  std::function<std::unique_ptr<ByteSource>()> make;  // a fresh source each call
};

std::vector<DifferentialCase> DifferentialSources();

// Read windows from one offset up, slices that cut blocks, runs and skips
// anywhere, walks by one to three tasks on threads, and byte scans and wave
// points on each vector unit (the widest the processor has unless named).
struct WalkLayout {
  std::int64_t windowOffsets;
  std::int64_t sliceOffsets;
  int workers;
  VectorUnit widestUnit = SearchOptions().widestVectorUnit;
};
inline constexpr WalkLayout kWalkLayouts[] = {
    {SearchOptions().windowOffsets, SearchOptions().sliceOffsets, 1},
    {SearchOptions().windowOffsets, SearchOptions().sliceOffsets, 1, VectorUnit::kNone},
    {SearchOptions().windowOffsets, SearchOptions().sliceOffsets, 2, VectorUnit::kSse2},
    {SearchOptions().windowOffsets, SearchOptions().sliceOffsets, 1, VectorUnit::kAvx2},
    {7, 1000, 2, VectorUnit::kAvx2},
    {1, 1, 1},
    {1, 300, 2},
    {7, 1000, 3},
    {256, 256, 2},
    {4096, 65536 + 255, 2},
    {SearchOptions().windowOffsets, 777, 2},
    {SearchOptions().windowOffsets, 40000, 3, VectorUnit::kNone},
};

// Test listings show the case's name, not its bytes.
inline void PrintTo(const DifferentialCase& c, std::ostream* os) {
  *os << c.name;
}

}  // namespace wavelode::test
