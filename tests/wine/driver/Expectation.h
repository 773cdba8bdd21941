// What a search of a fixture file must find, as the fixture script wrote it
// (scripts/make-window-fixtures.py): worked out apart from the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace driver {

struct ExpectedCandidate {
  std::int32_t offset = 0;
  std::int32_t score = 0;
  std::vector<int> samples;  // 256 levels, wave w at 32*w .. 32*w+31
};

struct Expectation {
  bool loaded = false;
  std::int64_t size = 0;
  bool probed = false;  // some block passed the crossing test
  std::int32_t lastProbe = 0;
  std::vector<ExpectedCandidate> candidates;  // best first
};

// Reads an .expect file; loaded is false when it cannot be read or parsed.
Expectation LoadExpectation(const std::wstring& path);

// The texts and positions the window must show, computed here on their own.
std::wstring ExpectedPositionText(std::int32_t position, std::int64_t size);
int ExpectedSliderPosition(std::int32_t position, std::int64_t size);
std::wstring ExpectedWaveLine(const ExpectedCandidate& candidate, int wave);

}  // namespace driver
