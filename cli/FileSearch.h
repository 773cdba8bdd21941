// Opens one source file and runs the search over it, with progress on the
// terminal: the step that scan and save share.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "cli/Console.h"
#include "files/SourceFile.h"
#include "search/CandidateTable.h"

namespace wavelode {

struct FileSearchResult {
  bool ok = false;
  std::int64_t size = 0;  // when ok
  std::string reason;     // when not ok: why the file could not be searched
};

// Opens `path` for reading; false with the reason the command line prints.
bool OpenSourceFile(const std::filesystem::path& path, SourceFile& source, std::string* reason);

// Searches `path` into `table`; `name` is the path as shown to the user.
// A read error fails the search ("cannot read: ..."); a file whose size
// differs after the search from its size when opened gets a warning on
// stderr, and its size when opened is reported. A stream's size is the
// length it turned out to have. The file is closed again before this returns.
FileSearchResult SearchFile(const std::filesystem::path& path, const std::string& name,
                            CandidateTable& table, Console& console);

// "N bytes", or "1 byte".
std::string ByteCount(std::int64_t bytes);

// The warning for a source that was `opened` bytes long and is `now` bytes.
std::string SizeChangeWarning(std::int64_t opened, std::int64_t now);

}  // namespace wavelode
