// Text report of one scanned file. The wave lines come from the same
// formatter as the window's list box, so both show a candidate alike.
#include "cli/reports/TextReport.h"

#include "report/WaveLine.h"
#include "search/CandidateTable.h"

namespace wavelode {

// Turns one listing into text, either as a full report with the waves drawn out or as one
// tab-separated line per set. The full report puts ListingSummary in its heading, then walks the
// listed sets in order; the rank in both forms is simply the position in that list, counted from
// 1. Offsets in both forms get their hex digits from HexOffset, which works from the lowest digit
// up and runs its loop at least once, so zero gives 0x0.
std::string HexOffset(std::int64_t value) {
  static const char kHexDigits[] = "0123456789ABCDEF";
  auto bits = static_cast<std::uint64_t>(value);
  std::string digits;
  do {
    digits.insert(digits.begin(), kHexDigits[bits & 0xF]);
    bits >>= 4;
  } while (bits != 0);
  return "0x" + digits;
}

std::string ByteCount(std::int64_t bytes) {
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string OffsetText(std::int64_t value) {
  return std::to_string(value) + " (" + HexOffset(value) + ")";
}

// The two modes are cut by different limits: the window's are fixed constants, while the distinct
// list's come from the options. A clause about sets left out appears only when its count is above
// zero.
std::string ListingSummary(const BlockListing& listing, const ListingOptions& options) {
  if (options.mode == ListingMode::kWindow) {
    std::string text = "window: " + std::to_string(listing.accepted) + " accepted";
    if (listing.stopped) {
      text += ", stopped at the " + std::to_string(kCandidateCapacity) + "th (offset " +
              OffsetText(listing.stoppedAt) + ")";
    }
    if (listing.cutByLimit > 0) {
      text += ", " + std::to_string(listing.cutByLimit) + " more past the best " +
              std::to_string(kBrowsableCandidates);
    }
    return text;
  }
  std::string text = "distinct";
  if (options.layout != WaveLayout::kByte) text += ", " + std::string(LayoutName(options.layout));
  text += ": " + std::to_string(listing.accepted) + " accepted, " + std::to_string(listing.kept) +
          " kept";
  if (listing.belowMinScore > 0) {
    text += ", " + std::to_string(listing.belowMinScore) + " under --min-index " +
            std::to_string(options.minScore);
  }
  if (listing.cutByLimit > 0) {
    text += ", " + std::to_string(listing.cutByLimit) + " more past --limit " +
            std::to_string(options.limit);
  }
  return text;
}

std::string FormatTextReport(const std::string& name, std::int64_t size,
                             const BlockListing& listing, const ListingOptions& options) {
  const std::size_t count = listing.blocks.size();
  // This counts the sets actually listed, so the accepted and kept figures in the brackets can be
  // higher.
  std::string text = name + ": " + ByteCount(size) + ", " + std::to_string(count) +
                     (count == 1 ? " candidate (" : " candidates (") +
                     ListingSummary(listing, options) + ")\n";
  for (std::size_t i = 0; i < count; ++i) {
    const ListedBlock& block = listing.blocks[i];
    text += "\nrank " + std::to_string(i + 1) + ": offset " + OffsetText(block.position) +
            ", index " + std::to_string(block.score) + "\n";
    for (int w = 0; w < kWaveCount; ++w) {
      // The waves lie back to back in the samples, so with 32 samples to a wave the line labelled
      // 3 (w = 2) starts at sample 64.
      text += FormatWaveLine(w + 1, block.samples.data() + w * kWaveLength);
      text += '\n';
    }
  }
  return text;
}

// An empty listing gives an empty text, with no heading line. The name is not escaped, and because
// afterName is a single char even a NUL is appended like any other character.
std::string FormatTableLines(const std::string& name, const BlockListing& listing, char afterName) {
  std::string text;
  for (std::size_t i = 0; i < listing.blocks.size(); ++i) {
    const ListedBlock& block = listing.blocks[i];
    text += name + afterName + std::to_string(i + 1) + '\t' + std::to_string(block.position) +
            '\t' + HexOffset(block.position) + '\t' + std::to_string(block.score) + '\n';
  }
  return text;
}

}  // namespace wavelode
