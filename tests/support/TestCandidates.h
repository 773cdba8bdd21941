// Candidates built by code for the tests of the writers and of the save.
#pragma once

#include <functional>

#include "search/CandidateTable.h"

namespace wavelode::test {

// Sample j of wave w (both from 0) is level(w, j).
inline Candidate MakeCandidate(const std::function<int(int w, int j)>& level,
                               std::int32_t position = 0, std::int32_t score = 0) {
  Candidate candidate{position, score, {}};
  for (int w = 0; w < kWaveCount; ++w) {
    for (int j = 0; j < kWaveLength; ++j) {
      candidate.samples[static_cast<std::size_t>(kWaveLength * w + j)] =
          static_cast<std::uint8_t>(level(w, j));
    }
  }
  return candidate;
}

// Every wave different from the others and every level 0..15 in every wave,
// so a mix-up of waves, samples or levels shows in the output.
inline Candidate DistinctWavesCandidate() {
  return MakeCandidate([](int w, int j) { return (j + 3 * w) % 16; }, 1234, 567);
}

}  // namespace wavelode::test
