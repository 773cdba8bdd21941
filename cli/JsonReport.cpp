// JSON text for the scan report, written by hand: the document is small and
// flat, and escaping is the only subtle part.
#include "cli/JsonReport.h"

#include "base/Utf8Text.h"

namespace wavelode {

// Builds the pieces of the scan's JSON report as strings, to be joined with the start, separator
// and end constants of the header. A searched file becomes an entry with its candidates and a
// failed one an entry with its reason. Both pass their text through JsonString, so quoting and
// escaping happen in one place. No state is kept between calls, so entries can be made in any
// order.
std::string JsonString(std::string_view text) {
  static const char kHexDigits[] = "0123456789abcdef";
  const std::string valid = ValidUtf8(text);
  std::string out = "\"";
  for (char c : valid) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out += kHexDigits[byte >> 4];
          out += kHexDigits[byte & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::string JsonFileEntry(const std::string& name, std::int64_t size, const CandidateTable& table) {
  std::string out =
      "{\"file\":" + JsonString(name) + ",\"size\":" + std::to_string(size) + ",\"candidates\":[";
  // Entries are taken in table order and ranked from 1. An empty table skips the loop and leaves
  // "candidates":[], which is still valid JSON.
  for (int i = 0; i < table.count; ++i) {
    const Candidate& candidate = table.entries[i];
    out += i == 0 ? "\n" : ",\n";
    out += "{\"rank\":" + std::to_string(i + 1) +
           ",\"offset\":" + std::to_string(candidate.position) +
           ",\"score\":" + std::to_string(candidate.score) + ",\"samples\":[";
    for (int k = 0; k < kBlockSize; ++k) {
      if (k != 0) out += ',';
      out += std::to_string(candidate.samples[k]);
    }
    out += "]}";
  }
  out += "]}";
  return out;
}

std::string JsonFileError(const std::string& name, const std::string& reason) {
  return "{\"file\":" + JsonString(name) + ",\"error\":" + JsonString(reason) + "}";
}

}  // namespace wavelode
