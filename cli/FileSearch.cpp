// Opens and searches one source file; its open errors become the reasons
// the command line prints.
#include "cli/FileSearch.h"

#include "cli/TerminalProgress.h"
#include "search/SourceFile.h"
#include "search/WaveSearch.h"

namespace wavelode {

bool OpenSourceFile(const std::filesystem::path& path, SourceFile& source, std::string* reason) {
  switch (source.Open(path, reason)) {
    case SourceError::kNone:
      return true;
    case SourceError::kTooLarge:
      *reason = "too large: a source must be smaller than 2 GiB (" + std::to_string(kMaxSourceSize) + " bytes)";
      return false;
    case SourceError::kCannotOpen:
      if (reason->empty()) *reason = "cannot open";
      return false;
  }
  return false;
}

FileSearchResult SearchFile(const std::filesystem::path& path, const std::string& name, CandidateTable& table,
                            Console& console) {
  FileSearchResult result;
  SourceFile source;
  if (!OpenSourceFile(path, source, &result.reason)) return result;
  result.size = source.Size();
  TerminalProgress progress([&console](std::string_view text) { console.Err(text); }, console.ErrIsTerminal(), name,
                            result.size);
  SearchWaves(source, table, &progress);
  progress.Clear();
  result.ok = true;
  return result;
}

}  // namespace wavelode
