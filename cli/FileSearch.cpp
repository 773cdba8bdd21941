// Opens and searches one source file; its open errors become the reasons
// the command line prints.
#include "cli/FileSearch.h"

#include "cli/TerminalProgress.h"
#include "files/SourceFile.h"
#include "search/WaveSearch.h"

namespace wavelode {

bool OpenSourceFile(const std::filesystem::path& path, SourceFile& source, std::string* reason) {
  if (source.Open(path, reason) == SourceError::kNone) return true;
  if (reason->empty()) *reason = "cannot open";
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
