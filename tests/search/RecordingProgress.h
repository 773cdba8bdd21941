// A progress listener that keeps every position the search showed.
#pragma once

#include <cstdint>
#include <vector>

#include "search/WaveSearch.h"

namespace wavelode::test {

class RecordingProgress : public SearchProgress {
 public:
  void ShowPosition(std::int32_t position) override { positions.push_back(position); }
  std::vector<std::int32_t> positions;
};

}  // namespace wavelode::test
