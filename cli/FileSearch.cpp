// Opens and searches one source file; its open errors become the reasons
// the command line prints.
#include "cli/FileSearch.h"

#include "cli/TerminalProgress.h"
#include "files/SourceFile.h"
#include "search/WaveSearch.h"
#include "threading/ThreadRunner.h"

namespace wavelode {

FileSearchResult SearchFile(const std::filesystem::path& path, const std::string& name, CandidateTable& table,
                            Console& console) {
  FileSearchResult result;
  SourceFile source;
  std::string reason;
  if (source.Open(path, &reason) != SourceError::kNone) {
    result.reason = reason.empty() ? "cannot open" : reason;
    return result;
  }
  result.size = source.Size();
  TerminalProgress progress([&console](std::string_view text) { console.Err(text); }, console.ErrIsTerminal(), name,
                            result.size);
  // One worker per processor; a file within one slice never starts a thread.
  ThreadRunner runner;
  SearchOptions options;
  options.runner = &runner;
  SearchWaves(source, table, &progress, options);
  progress.Clear();
  result.ok = true;
  return result;
}

}  // namespace wavelode
