// Saves a candidate to a file without ever leaving a partial file behind:
// the bytes go to a temporary file beside the target, which replaces the
// target only once everything was written and closed.
#pragma once

#include <filesystem>
#include <string>

#include "export/SaveFormat.h"
#include "search/CandidateTable.h"

namespace wavelode {

struct SaveResult {
  bool ok = false;
  std::string reason;  // UTF-8, e.g. "Permission denied"; empty when ok
};

// Writes `candidate` to `path` as `format`. On failure an existing file at
// `path` is left as it was and no temporary file stays behind.
SaveResult SaveCandidate(const std::filesystem::path& path, const Candidate& candidate,
                         SaveFormat format);

}  // namespace wavelode
