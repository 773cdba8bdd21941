// `scan --html`: the browser page with the scan's results embedded, so it
// opens already filled; the page itself is built from web/ and embedded into
// the program when the build has it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/reports/JsonReport.h"
#include "search/BlockListing.h"

namespace wavelode {

// The page as built by the wasm preset; empty when this program was built
// without it.
std::string_view EmbeddedPage();

// Why --html cannot be used in this build.
std::string NoPageText();

class HtmlCatalog {
 public:
  void AddFile(const std::string& name, std::int64_t size, const BlockListing& listing,
               const ListingOptions& options, const MemberOrigin* origin);
  void AddError(const std::string& name, const std::string& reason, const MemberOrigin* origin);

  // `page` with the catalog in place of its empty one; empty when the page
  // has no place for it.
  std::string Fill(std::string_view page) const;

 private:
  std::vector<std::string> files_;  // one JSON object per source
  // Per set: file, offset, index (32-bit little-endian), 128 bytes of
  // samples (the first in the high nibble), one zero byte.
  std::vector<std::uint8_t> records_;
};

}  // namespace wavelode
