// Opening a source and listing its sets; open errors become the reasons the
// command line prints.
#include "cli/SourceListing.h"

#include "cli/InputWalk.h"
#include "cli/StdinBytes.h"
#include "cli/TerminalProgress.h"
#include "files/SourceFile.h"

namespace wavelode {

// Turns a path into an open byte source and lists the sets in it; a failure travels back as a null
// source with a reason, which ListSource copies out while ok is still false.
OpenedSource OpenSource(const std::filesystem::path& path) {
  OpenedSource opened;
  if (IsStandardInput(path)) {
    StdinRead read = ReadStandardInput();
    // A failed read leaves read.source null, so it is moved without a test and the reason goes
    // along with it.
    opened.source = std::move(read.source);
    opened.reason = read.reason;
    return opened;
  }
  auto file = std::make_unique<SourceFile>();
  if (file->Open(path, &opened.reason) != SourceError::kNone) {
    if (opened.reason.empty()) opened.reason = "cannot open";
    return opened;
  }
  // Handed over only once Open has succeeded, because ListSource takes a non-null source as
  // readable.
  opened.source = std::move(file);
  return opened;
}

ListedSource ListSource(const std::filesystem::path& path, const std::string& name, const ListingOptions& options,
                        Console& console) {
  ListedSource result;
  OpenedSource opened = OpenSource(path);
  if (!opened.source) {
    result.reason = opened.reason;
    return result;
  }
  result.size = opened.source->Size();
  TerminalProgress progress([&console](std::string_view text) { console.Err(text); }, console.ErrIsTerminal(), name,
                            result.size);
  result.listing = ListBlocks(*opened.source, options, &progress);
  progress.Clear();
  result.ok = true;
  return result;
}

}  // namespace wavelode
