// Text report of one scanned file. The wave lines come from the same
// formatter as the window's list box, so both show a candidate alike.
#include "cli/TextReport.h"

#include "cli/FileSearch.h"
#include "report/WaveLine.h"

namespace wavelode {

std::string HexOffset(std::int32_t value) {
  static const char kHexDigits[] = "0123456789ABCDEF";
  auto bits = static_cast<std::uint32_t>(value);
  std::string digits;
  do {
    digits.insert(digits.begin(), kHexDigits[bits & 0xF]);
    bits >>= 4;
  } while (bits != 0);
  return "0x" + digits;
}

std::string FormatTextReport(const std::string& name, std::int64_t size,
                             const CandidateTable& table) {
  std::string text = name + ": " + ByteCount(size) + ", " + std::to_string(table.count) +
                     (table.count == 1 ? " candidate\n" : " candidates\n");
  for (int i = 0; i < table.count; ++i) {
    const Candidate& candidate = table.entries[i];
    text += "\nrank " + std::to_string(i + 1) + ": offset " + std::to_string(candidate.position) +
            " (" + HexOffset(candidate.position) + "), score " + std::to_string(candidate.score) +
            "\n";
    for (int w = 0; w < kWaveCount; ++w) {
      text += FormatWaveLine(w + 1, candidate.samples.data() + w * kWaveLength);
      text += '\n';
    }
  }
  return text;
}

}  // namespace wavelode
