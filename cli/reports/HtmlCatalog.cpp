// The catalog is JSON for the files and one base64 run of fixed records for
// the sets: two samples per byte keep 10,000 sets near 2 MB. A record is 141
// bytes, 188 base64 digits, so the page decodes only the records it shows.
#include "cli/reports/HtmlCatalog.h"

#include <algorithm>

#include "search/WaveBlock.h"

namespace wavelode {
namespace {

constexpr std::string_view kEmptyCatalog =
    "<script id=\"wl-catalog\" type=\"application/json\">null</script>";

void PutLittle32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

std::string Base64(const std::vector<std::uint8_t>& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (n > 1) group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    if (n > 2) group |= bytes[i + 2];
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    out += n > 1 ? kDigits[(group >> 6) & 63] : '=';
    out += n > 2 ? kDigits[group & 63] : '=';
  }
  return out;
}

// Inside a script element "</script" or "<!--" would end or confuse it; JSON
// has '<' only inside strings, where \u003c means the same.
std::string ScriptSafe(const std::string& json) {
  std::string out;
  out.reserve(json.size());
  for (char c : json) {
    if (c == '<') {
      out += "\\u003c";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string NoPageText() {
  return "--html: this wavelode-cli was built without the page; build it with `cmake --preset "
         "wasm && cmake --build --preset wasm` (Debian's emscripten), then configure and build "
         "wavelode-cli again";
}

void HtmlCatalog::AddFile(const std::string& name, std::int64_t size, const BlockListing& listing,
                          const ListingOptions& options, const MemberOrigin* origin) {
  BlockListing figures;
  figures.accepted = listing.accepted;
  figures.kept = listing.kept;
  figures.belowMinScore = listing.belowMinScore;
  figures.cutByLimit = listing.cutByLimit;
  figures.stopped = listing.stopped;
  figures.stoppedAt = listing.stoppedAt;
  std::string entry = JsonFileEntry(name, size, figures, options, origin);
  // The sets travel as records; the entry says how many are its own.
  entry.insert(entry.size() - 1, ",\"count\":" + std::to_string(listing.blocks.size()));
  const auto fileIndex = static_cast<std::uint32_t>(files_.size());
  files_.push_back(std::move(entry));
  for (const ListedBlock& block : listing.blocks) {
    PutLittle32(records_, fileIndex);
    PutLittle32(records_, static_cast<std::uint32_t>(block.position));
    PutLittle32(records_, static_cast<std::uint32_t>(block.score));
    for (int k = 0; k < kBlockSize; k += 2) {
      records_.push_back(static_cast<std::uint8_t>((block.samples[k] << 4) | block.samples[k + 1]));
    }
    records_.push_back(0);  // rounds the record to whole base64 groups
  }
}

void HtmlCatalog::AddError(const std::string& name, const std::string& reason,
                           const MemberOrigin* origin) {
  files_.push_back(JsonFileError(name, reason, origin));
}

std::string HtmlCatalog::Fill(std::string_view page) const {
  const std::size_t at = page.find(kEmptyCatalog);
  if (at == std::string_view::npos) return std::string();
  std::string json = "{\"files\":[";
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (i != 0) json += ",\n";
    json += files_[i];
  }
  json += "]}";
  std::string out(page.substr(0, at));
  out += "<script id=\"wl-catalog\" type=\"application/json\">";
  out += ScriptSafe(json);
  out += "</script><script id=\"wl-sets\" type=\"text/plain\">";
  out += Base64(records_);
  out += "</script>";
  out += page.substr(at + kEmptyCatalog.size());
  return out;
}

}  // namespace wavelode
