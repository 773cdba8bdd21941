// Formats a wave's list line without printf, so the same code serves the
// wide-character window and the UTF-8 command line.
#include "report/WaveLine.h"

#include "search/WaveBlock.h"

namespace wavelode {

std::string FormatWaveLine(int waveNumber, const std::uint8_t* samples32) {
  static const char kHexDigits[] = "0123456789ABCDEF";
  std::string line = "No." + std::to_string(waveNumber) + ": ";
  line.reserve(line.size() + 2 * kWaveLength);
  for (int j = 0; j < kWaveLength; ++j) {
    line += kHexDigits[samples32[j] & 0x0F];
    line += ' ';
  }
  return line;
}

}  // namespace wavelode
