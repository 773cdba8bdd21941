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
// The file is closed again before this returns.
FileSearchResult SearchFile(const std::filesystem::path& path, const std::string& name, CandidateTable& table,
                            Console& console);

}  // namespace wavelode
