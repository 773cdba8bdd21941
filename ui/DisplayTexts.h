// The texts the main window shows for the candidate on show and for the
// search position, as wide strings ready for the UTF-16 controls.
#pragma once

#include <cstdint>
#include <string>

namespace wavelode {

// "p / last" where last is the low 32 bits of fileSize read as signed, minus
// one, wrapping as 32-bit signed arithmetic does (size 0 shows -1).
std::wstring PositionText(std::int32_t position, std::int64_t fileSize);

// "第<index + 1>候補(全<count>)"; index is 0-based.
std::wstring CandidateText(int index, int count);

// The wave-likeness index as a plain decimal number.
std::wstring ScoreText(std::int32_t score);

// "No.<waveIndex + 1>"; waveIndex is the 0-based wave on show (0..7).
std::wstring WaveNumberText(int waveIndex);

// The list-box line of one wave (see FormatWaveLine), widened.
std::wstring WaveLineText(int waveNumber, const std::uint8_t* samples32);

}  // namespace wavelode
