// The human-readable scan report of one file: a summary line that says how
// the list was made, then each set's rank, offset and index followed by its
// eight wave lines in the window's list format; and the one-line-per-set
// table for large collections.
#pragma once

#include <cstdint>
#include <string>

#include "search/BlockListing.h"

namespace wavelode {

// How the list came about, e.g. "distinct: 5210 accepted, 12 kept, 3 more
// past --limit 9" or "window: 3000 accepted, stopped at the 3000th (offset
// 2799 (0xAEF)), 2901 more past the best 99".
std::string ListingSummary(const BlockListing& listing, const ListingOptions& options);

// `name` is printed as given.
std::string FormatTextReport(const std::string& name, std::int64_t size,
                             const BlockListing& listing, const ListingOptions& options);

// "NAME<TAB>RANK<TAB>OFFSET<TAB>0xHEX<TAB>INDEX", one line per listed set;
// `afterName` replaces the first tab (NUL for names printed as they are).
std::string FormatTableLines(const std::string& name, const BlockListing& listing,
                             char afterName = '\t');

// "0x" and the upper-case hex digits of `value`, without padding.
std::string HexOffset(std::int64_t value);

// "N bytes", or "1 byte".
std::string ByteCount(std::int64_t bytes);

// "OFFSET (0xHEX)".
std::string OffsetText(std::int64_t value);

}  // namespace wavelode
