// A wave set as an SVG sheet: the eight waves as bar graphs in the window's
// colours, labelled with the wave number, under a title giving the source,
// rank, index and offset.
#pragma once

#include <string>

#include "cli/ChosenSet.h"

namespace wavelode {

// Height of a wave's graph in the sheet; bars follow the window's formula
// for this height: sample s stands s * 94 / 15 + 2 units high.
constexpr int kSheetGraphHeight = 96;

// The whole SVG document. `sourceName` may hold any bytes: it is made valid
// UTF-8 and escaped for XML.
std::string WaveSheetSvg(const std::string& sourceName, const ChosenSet& set);

}  // namespace wavelode
