// Opens and searches one source file; its open and read errors become the
// reasons the command line prints.
#include "cli/FileSearch.h"

#include "cli/TerminalProgress.h"
#include "files/SourceFile.h"
#include "search/WaveSearch.h"
#include "threading/ThreadRunner.h"

namespace wavelode {

bool OpenSourceFile(const std::filesystem::path& path, SourceFile& source, std::string* reason) {
  if (source.Open(path, reason) == SourceError::kNone) return true;
  if (reason->empty()) *reason = "cannot open";
  return false;
}

std::string SizeChangeWarning(std::int64_t opened, std::int64_t now) {
  return "warning: the file changed size during the search (" + ByteCount(opened) +
         " when opened, " + ByteCount(now) + " now)";
}

std::string ByteCount(std::int64_t bytes) {
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

FileSearchResult SearchFile(const std::filesystem::path& path, const std::string& name,
                            CandidateTable& table, Console& console) {
  FileSearchResult result;
  SourceFile source;
  if (!OpenSourceFile(path, source, &result.reason)) return result;
  // A stream's length is known only at its end: no percentage for it.
  TerminalProgress progress([&console](std::string_view text) { console.Err(text); },
                            console.ErrIsTerminal(), name, source.IsStream() ? 0 : source.Size());
  // One worker per processor; a file within one slice never starts a thread.
  // A stream is read forward only, by one walk.
  ThreadRunner runner;
  SearchOptions options;
  if (!source.IsStream()) options.runner = &runner;
  const SearchOutcome outcome = SearchWaves(source, table, &progress, options);
  progress.Clear();
  if (!outcome.readError.empty()) {
    result.reason = "cannot read: " + outcome.readError;
    return result;
  }
  std::string reason;
  const std::optional<std::int64_t> now = source.MeasureNow(&reason);
  if (source.IsStream()) {
    if (!now) {
      result.reason = "cannot read: " + reason;
      return result;
    }
    result.size = *now;
  } else {
    result.size = source.Size();
    if (now && *now != result.size)
      console.Error(name + ": " + SizeChangeWarning(result.size, *now));
  }
  result.ok = true;
  return result;
}

}  // namespace wavelode
