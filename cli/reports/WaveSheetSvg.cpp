// The sheet: the source's name and the set's rank, index and offset on two
// title lines, then the waves two by four. Each wave is a group
// <g class="wave" id="wave-N"> holding a black background rectangle and 32
// <rect class="bar"> in wave order, so a script can read the values back.
#include "cli/reports/WaveSheetSvg.h"

#include "base/Utf8Text.h"
#include "cli/reports/TextReport.h"
#include "search/WaveBlock.h"

namespace wavelode {

namespace {

constexpr int kBarPitch = 8;  // one unit between bars, as in the window
constexpr int kGraphWidth = kWaveLength * kBarPitch;
constexpr int kMargin = 16;
constexpr int kTitleHeight = 60;
constexpr int kLabelHeight = 20;
constexpr int kRowPitch = kLabelHeight + kSheetGraphHeight + kMargin;
constexpr int kColumns = 2;
constexpr int kRows = kWaveCount / kColumns;
constexpr int kSheetWidth = kMargin + kColumns * (kGraphWidth + kMargin);
constexpr int kSheetHeight = kTitleHeight + kRows * kRowPitch;

constexpr char kBackground[] = "#000000";
constexpr char kBar[] = "#00F03C";  // RGB (0, 240, 60)

std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (char c : ValidUtf8(text)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // XML 1.0 admits no control characters but tab and line ends.
        out +=
            (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') ? '?' : c;
    }
  }
  return out;
}

// "rank 2, index 523, offset 1500 (0x5DC)"; no rank for a set chosen by offset.
std::string Facts(const Candidate& set, int rank) {
  std::string facts;
  if (rank > 0) facts += "rank " + std::to_string(rank) + ", ";
  facts += "index " + std::to_string(set.score) + ", offset " + std::to_string(set.position) +
           " (" + HexOffset(set.position) + ")";
  return facts;
}

std::string WaveGroup(const std::uint8_t* wave, int w) {
  const int x = kMargin + (w % kColumns) * (kGraphWidth + kMargin);
  const int y = kTitleHeight + (w / kColumns) * kRowPitch;
  std::string group = "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y + 14) +
                      "\" class=\"label\">Wave " + std::to_string(w + 1) + "</text>\n";
  group += "<g class=\"wave\" id=\"wave-" + std::to_string(w + 1) + "\" transform=\"translate(" +
           std::to_string(x) + "," + std::to_string(y + kLabelHeight) + ")\">\n";
  group += "<rect width=\"" + std::to_string(kGraphWidth) + "\" height=\"" +
           std::to_string(kSheetGraphHeight) + "\" fill=\"" + kBackground + "\"/>\n";
  for (int j = 0; j < kWaveLength; ++j) {
    const int height = wave[j] * (kSheetGraphHeight - 2) / 15 + 2;
    group += "<rect class=\"bar\" x=\"" + std::to_string(j * kBarPitch) + "\" y=\"" +
             std::to_string(kSheetGraphHeight - height) + "\" width=\"" +
             std::to_string(kBarPitch - 1) + "\" height=\"" + std::to_string(height) + "\"/>\n";
  }
  group += "</g>\n";
  return group;
}

}  // namespace

std::string WaveSheetSvg(const std::string& sourceName, const Candidate& set, int rank) {
  const std::string width = std::to_string(kSheetWidth);
  const std::string height = std::to_string(kSheetHeight);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
         "\" viewBox=\"0 0 " + width + " " + height + "\">\n";
  svg +=
      "<style>text{font-family:sans-serif;font-size:13px;fill:#000000}.title{font-size:15px}.bar{"
      "fill:" +
      std::string(kBar) + "}</style>\n";
  svg += "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"#F0F0F0\"/>\n";
  // The source on a line of its own: a long path must not push the facts
  // off the sheet.
  svg += "<text x=\"" + std::to_string(kMargin) + "\" y=\"24\" class=\"title\">" +
         XmlEscaped(sourceName) + "</text>\n";
  svg += "<text x=\"" + std::to_string(kMargin) + "\" y=\"44\" class=\"facts\">" +
         Facts(set, rank) + "</text>\n";
  for (int w = 0; w < kWaveCount; ++w) svg += WaveGroup(set.samples.data() + kWaveLength * w, w);
  svg += "</svg>\n";
  return svg;
}

}  // namespace wavelode
