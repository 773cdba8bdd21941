// The text line that lists one wave of a candidate, as both front ends show
// it (the window's list box, the command-line report): "No.1: 0 0 1 1 ... F F ".
#pragma once

#include <cstdint>
#include <string>

namespace wavelode {

// "No.<waveNumber>: " followed by "<hex digit> " for each of the 32 samples
// (upper-case hex; samples are 0..15). waveNumber is 1..8.
std::string FormatWaveLine(int waveNumber, const std::uint8_t* samples32);

}  // namespace wavelode
