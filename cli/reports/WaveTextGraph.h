// One wave as a text bar graph for the terminal: 32 columns, 16 levels in
// eight rows of two half-cells.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wavelode {

// Eight rows of "  |" + 32 cells + "|" and a closing "  +---...---+" line.
// Level v fills v + 1 half-cells from the bottom, so level 0 still shows, as
// in the window: '#' is a full cell, '.' the lower half of one. When
// `colourStart` is not empty, it precedes each row's 32 cells and "\x1b[0m"
// follows them.
std::string WaveTextGraph(const std::uint8_t* wave, std::string_view colourStart);

}  // namespace wavelode
