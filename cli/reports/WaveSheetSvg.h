// A wave set as an SVG sheet: the eight waves as bar graphs in the window's
// colours, labelled with the wave number, under a title giving the source,
// rank, index and offset.
#pragma once

#include <string>

#include "search/CandidateTable.h"

namespace wavelode {

// Height of a wave's graph in the sheet; bars follow the window's formula
// for this height: sample s stands s * 94 / 15 + 2 units high.
constexpr int kSheetGraphHeight = 96;

// The whole SVG document. `sourceName` may hold any bytes: it is made valid
// UTF-8 and escaped for XML. `rank` is 1-based; 0 for a block taken at an
// offset, which has none.
std::string WaveSheetSvg(const std::string& sourceName, const Candidate& set, int rank);

}  // namespace wavelode
