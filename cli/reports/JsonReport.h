// The machine-readable scan report: one JSON document,
// {"version":...,"files":[{"file":...,["archive":...,"member":...,]"size":...,"mode":...,"layout":...,
// "accepted":...,"kept":...,"belowMinScore":...,"cutByLimit":...,
// "stopped":...,"stoppedAt":...,"candidates":[{"rank","offset","score","samples"}]}]},
// written one file entry at a time so that nothing is held back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "search/BlockListing.h"

namespace wavelode {

// `text` as a JSON string literal, quotes included; bytes that are not valid
// UTF-8 become U+FFFD.
std::string JsonString(std::string_view text);

// Where an archive's member came from: the archive as named, and the member
// as the ARCHIVE:MEMBER argument names it ("file" is both, joined by ':').
struct MemberOrigin {
  std::string archive;
  std::string member;
};

// The entry of a file that was searched (of a member when `origin` is set). "mode" is
// "distinct" for the default list (the sets that do not overlap and explain the most wave data;
// "kept" counts them) and "window" for the window's. "stopped" and "stoppedAt" (null when it did
// not stop) tell whether the window's search stopped at 3000 accepted blocks; they are false and
// null in the distinct mode.
std::string JsonFileEntry(const std::string& name, std::int64_t size, const BlockListing& listing,
                          const ListingOptions& options, const MemberOrigin* origin = nullptr);
// The entry of a file that could not be searched: {"file":...,"error":...}.
std::string JsonFileError(const std::string& name, const std::string& reason,
                          const MemberOrigin* origin = nullptr);

// What comes before the first entry, between two entries, and after the last.
std::string JsonDocumentStart(std::string_view version);
constexpr std::string_view kJsonEntrySeparator = ",\n";
constexpr std::string_view kJsonDocumentEnd = "\n]}\n";

}  // namespace wavelode
