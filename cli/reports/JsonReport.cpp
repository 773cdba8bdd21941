// JSON text for the scan report, written by hand: the document is small and
// flat, and escaping is the only subtle part.
#include "cli/reports/JsonReport.h"

#include "base/Utf8Text.h"

namespace wavelode {

// Builds the report as separate pieces of text that the caller joins: the document start, the
// entries with a separator between them, and the document end. Both kinds of entry begin with
// EntryStart, which leaves its object open so that each can add its own fields and the closing
// brace. Names, reasons and the version go through JsonString, which makes the bytes valid UTF-8
// before escaping them. Nothing is remembered between calls, so placing the separators is up to
// the caller.
std::string JsonString(std::string_view text) {
  static const char kHexDigits[] = "0123456789abcdef";
  const std::string valid = ValidUtf8(text);
  std::string out = "\"";
  for (char c : valid) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative; without the cast they would
    // pass the test for control characters below and be escaped one by one.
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

namespace {

// "{"file":NAME" and, for a member, its archive and member fields.
std::string EntryStart(const std::string& name, const MemberOrigin* origin) {
  std::string out = "{\"file\":" + JsonString(name);
  if (origin) {
    out +=
        ",\"archive\":" + JsonString(origin->archive) + ",\"member\":" + JsonString(origin->member);
  }
  return out;
}

}  // namespace

std::string JsonFileEntry(const std::string& name, std::int64_t size, const BlockListing& listing,
                          const ListingOptions& options, const MemberOrigin* origin) {
  const bool window = options.mode == ListingMode::kWindow;
  // The layout name is quoted here without JsonString, so LayoutName must return text that needs
  // no escaping.
  std::string out = EntryStart(name, origin) + ",\"size\":" + std::to_string(size) +
                    ",\"mode\":\"" + (window ? "window" : "distinct") + "\",\"layout\":\"" +
                    std::string(LayoutName(options.layout)) +
                    "\",\"accepted\":" + std::to_string(listing.accepted) +
                    ",\"kept\":" + std::to_string(listing.kept) +
                    ",\"belowMinScore\":" + std::to_string(listing.belowMinScore) +
                    ",\"cutByLimit\":" + std::to_string(listing.cutByLimit) +
                    ",\"stopped\":" + (listing.stopped ? "true" : "false") + ",\"stoppedAt\":" +
                    (listing.stopped ? std::to_string(listing.stoppedAt) : "null") +
                    ",\"candidates\":[";
  for (std::size_t i = 0; i < listing.blocks.size(); ++i) {
    const ListedBlock& block = listing.blocks[i];
    // The separator goes before each set, so no comma trails the last one and an empty list closes
    // as [].
    out += i == 0 ? "\n" : ",\n";
    out += "{\"rank\":" + std::to_string(i + 1) + ",\"offset\":" + std::to_string(block.position) +
           ",\"score\":" + std::to_string(block.score) + ",\"samples\":[";
    for (int k = 0; k < kBlockSize; ++k) {
      if (k != 0) out += ',';
      out += std::to_string(block.samples[k]);
    }
    out += "]}";
  }
  out += "]}";
  return out;
}

std::string JsonFileError(const std::string& name, const std::string& reason,
                          const MemberOrigin* origin) {
  return EntryStart(name, origin) + ",\"error\":" + JsonString(reason) + "}";
}

std::string JsonDocumentStart(std::string_view version) {
  return "{\"version\":" + JsonString(version) + ",\"files\":[\n";
}

}  // namespace wavelode
