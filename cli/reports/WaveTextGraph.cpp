// The text graph uses only ASCII, so it reads the same on any console code
// page; colour is an extra the caller switches on.
#include "cli/reports/WaveTextGraph.h"

#include "search/WaveBlock.h"

namespace wavelode {

namespace {

constexpr int kRows = 8;
constexpr char kColourEnd[] = "\x1b[0m";

}  // namespace

std::string WaveTextGraph(const std::uint8_t* wave, std::string_view colourStart) {
  std::string graph;
  for (int row = kRows - 1; row >= 0; --row) {
    graph += "  |";
    graph += colourStart;
    for (int j = 0; j < kWaveLength; ++j) {
      const int halves = wave[j] + 1;  // 1 .. 16
      graph += halves >= 2 * row + 2 ? '#' : halves == 2 * row + 1 ? '.' : ' ';
    }
    if (!colourStart.empty()) graph += kColourEnd;
    graph += "|\n";
  }
  graph += "  +" + std::string(kWaveLength, '-') + "+\n";
  return graph;
}

}  // namespace wavelode
