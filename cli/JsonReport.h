// The machine-readable scan report: one JSON document,
// {"files":[{"file":...,"size":...,"candidates":[{"rank","offset","score","samples"}]}]},
// written one file entry at a time so that nothing is held back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "search/CandidateTable.h"

namespace wavelode {

// `text` as a JSON string literal, quotes included; bytes that are not valid
// UTF-8 become U+FFFD.
std::string JsonString(std::string_view text);

// The entry of a file that was searched.
std::string JsonFileEntry(const std::string& name, std::int64_t size, const CandidateTable& table);
// The entry of a file that could not be searched: {"file":...,"error":...}.
std::string JsonFileError(const std::string& name, const std::string& reason);

// What comes before the first entry, between two entries, and after the last.
constexpr std::string_view kJsonDocumentStart = "{\"files\":[\n";
constexpr std::string_view kJsonEntrySeparator = ",\n";
constexpr std::string_view kJsonDocumentEnd = "\n]}\n";

}  // namespace wavelode
