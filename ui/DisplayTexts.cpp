// Numbers go through std::to_wstring rather than a printf family: the only
// formats needed are signed decimals, and the same code builds on both hosts.
#include "ui/DisplayTexts.h"

#include "report/WaveLine.h"

namespace wavelode {

std::wstring PositionText(std::int32_t position, std::int64_t fileSize) {
  // Only the low 32 bits of the size take part; unsigned arithmetic keeps
  // the minus one defined for a size of 0 or one whose low half is 2^31.
  const auto low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(fileSize));
  const auto last = static_cast<std::int32_t>(low - 1u);
  return std::to_wstring(position) + L" / " + std::to_wstring(last);
}

std::wstring CandidateText(int index, int count) {
  return L"第" + std::to_wstring(index + 1) + L"候補(全" + std::to_wstring(count) + L")";
}

std::wstring ScoreText(std::int32_t score) {
  return std::to_wstring(score);
}

std::wstring WaveNumberText(int waveIndex) {
  return L"No." + std::to_wstring(waveIndex + 1);
}

std::wstring WaveLineText(int waveNumber, const std::uint8_t* samples32) {
  const std::string line = FormatWaveLine(waveNumber, samples32);
  // The line is plain ASCII, so widening is one char per character.
  return std::wstring(line.begin(), line.end());
}

}  // namespace wavelode
