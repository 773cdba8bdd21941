// Opening a source and listing its sets; open and read errors become the
// reasons the command line prints.
#include "cli/input/SourceListing.h"

#include <utility>

#include "cli/input/InputWalk.h"
#include "cli/reports/TextReport.h"
#include "cli/terminal/TerminalProgress.h"
#include "threading/ThreadRunner.h"

namespace wavelode {

std::string SizeChangeWarning(std::int64_t opened, std::int64_t now) {
  return "warning: the file changed size during the search (" + ByteCount(opened) +
         " when opened, " + ByteCount(now) + " now)";
}

OpenedSource OpenSource(const std::filesystem::path& path) {
  OpenedSource opened;
  auto file = std::make_unique<SourceFile>();
  const FileResult result = IsStandardInput(path) ? file->OpenStandardInput() : file->Open(path);
  if (!result.ok()) {
    opened.reason = result.reason.empty() ? "cannot open" : result.reason;
    return opened;
  }
  opened.source = std::move(file);
  return opened;
}

ListedSource ListSource(const std::filesystem::path& path, const std::string& name,
                        const ListingOptions& options, Console& console) {
  OpenedSource opened = OpenSource(path);
  if (!opened.source) {
    ListedSource result;
    result.reason = opened.reason;
    return result;
  }
  OpenedFile file(*opened.source);
  return ListOpened(file, name, options, console);
}

ListedSource ListOpened(OpenedBytes& opened, const std::string& name, const ListingOptions& options,
                        Console& console) {
  ListedSource result;
  ByteSource& source = opened.Bytes();
  const bool stream = opened.IsStream();
  // A stream's length is known only at its end: no percentage for it.
  TerminalProgress progress([&console](std::string_view text) { console.Err(text); },
                            console.ErrIsTerminal(), name, stream ? 0 : source.Size());
  // One worker per processor; a file within one slice never starts a thread.
  // A stream is read forward only, by one walk.
  ThreadRunner runner;
  result.listing = ListBlocks(source, options, &progress, stream ? nullptr : &runner);
  progress.Clear();
  // A failure part way: the sets found before it are kept when worth showing.
  auto failed = [&](const std::string& why) {
    result.reason = opened.ReadFailure(why);
    const std::optional<std::int64_t> read = opened.ReadBeforeDamage();
    result.damaged = read.has_value();
    if (result.damaged) {
      result.size = *read;
      result.listing.blocks = std::move(result.listing.blocksBeforeFailure);
    } else {
      result.listing = BlockListing();
    }
    return result;
  };
  if (!result.listing.readError.empty()) return failed(result.listing.readError);
  std::string reason;
  const std::optional<std::int64_t> now = opened.MeasureNow(&reason);
  if (stream) {
    if (!now) return failed(reason);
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
