// Saves files without ever leaving a partial file behind: the bytes go to a
// temporary file beside each target, which replaces the target only once
// everything was written and closed; a set of files is saved all or none.
#pragma once

#include <filesystem>
#include <vector>

#include "export/FileToSave.h"
#include "export/SaveFormat.h"
#include "files/FileResult.h"
#include "search/CandidateTable.h"

namespace wavelode {

// Writes every file, or on failure none: each existing file is left as it
// was, no new file and no temporary file stays behind. A failure is
// kCannotWrite, about the file of the set that could not be written.
FileResult SaveFiles(const std::vector<FileToSave>& files);

// Writes `candidate` to `path` as `format`. On failure an existing file at
// `path` is left as it was and no temporary file stays behind.
FileResult SaveCandidate(const std::filesystem::path& path, const Candidate& candidate,
                         SaveFormat format);

}  // namespace wavelode
