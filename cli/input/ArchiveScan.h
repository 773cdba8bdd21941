// scan over an archive: each member listed as if it were a file, named
// "ARCHIVE:MEMBER"; members that cannot be read are reported and the walk
// goes on.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "archive/ArchiveKind.h"
#include "cli/input/SourceListing.h"
#include "cli/reports/JsonReport.h"
#include "cli/terminal/Console.h"

namespace wavelode {

struct ArchiveScanSink {
  // A member was searched (or failed as a file can: `result.ok` false).
  // `fileName` is the member's own file name, for files named after it.
  std::function<void(const std::filesystem::path& fileName, const std::string& name,
                     const ListedSource& result, const MemberOrigin& origin)>
      listed;
  // A member, or the archive itself when `origin` is null, could not be read.
  std::function<void(const std::string& name, const std::string& reason,
                     const MemberOrigin* origin)>
      failed;
};

// Scans the members of the archive at `path`, shown as `name` (UTF-8, not
// yet made terminal-safe). Returns false, after a note on stderr, when the
// file cannot be read as an archive at all (or this build reads none): the
// caller then searches its own bytes.
bool ScanArchive(const std::filesystem::path& path, const std::string& name, ArchiveKind kind,
                 const ListingOptions& options, Console& console, const ArchiveScanSink& sink);

}  // namespace wavelode
