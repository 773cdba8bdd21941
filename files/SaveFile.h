// Saves files without ever leaving a partial file behind: the bytes go to a
// temporary file beside each target, which replaces the target only once
// everything was written and closed; a set of files is saved all or none.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "export/FileToSave.h"
#include "export/SaveFormat.h"
#include "search/CandidateTable.h"

namespace wavelode {

struct SaveResult {
  bool ok = false;
  std::string reason;          // UTF-8, e.g. "Permission denied"; empty when ok
  std::filesystem::path path;  // the file the reason is about; empty when ok
};

// Writes every file, or on failure none: each existing file is left as it
// was, no new file and no temporary file stays behind.
SaveResult SaveFiles(const std::vector<FileToSave>& files);

// Writes `candidate` to `path` as `format`. On failure an existing file at
// `path` is left as it was and no temporary file stays behind.
SaveResult SaveCandidate(const std::filesystem::path& path, const Candidate& candidate,
                         SaveFormat format);

}  // namespace wavelode
