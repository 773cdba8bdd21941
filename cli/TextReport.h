// The human-readable scan report of one file: a summary line, then each
// candidate's rank, offset and score followed by its eight wave lines in the
// window's list format.
#pragma once

#include <cstdint>
#include <string>

#include "search/CandidateTable.h"

namespace wavelode {

// `name` is printed as given; `table` holds the file's search result
// (entries 0 .. count-1, best first).
std::string FormatTextReport(const std::string& name, std::int64_t size,
                             const CandidateTable& table);

// "0x" and the upper-case hex digits of `value`, without padding.
std::string HexOffset(std::int32_t value);

}  // namespace wavelode
