// Every accepted block of a source, on the search's slice walk: the same
// reads, scans and tests as the window's list, with no table to fill.
#include "search/AcceptedBlocks.h"

#include <algorithm>

#include "search/SliceWalk.h"

namespace wavelode {
namespace {

// A slice in which every offset is accepted holds 8 bytes per block and the
// slice's bytes, about 1.2 MB at this size, and a walk holds four slices per
// task; larger slices gain little once each read is this long.
constexpr std::int64_t kEveryBlockSliceOffsets = 128 * 1024;

}  // namespace

SearchOptions EveryBlockOptions(TaskRunner* runner, SearchWorkspace* workspace) {
  SearchOptions options;
  options.sliceOffsets = kEveryBlockSliceOffsets;
  // As a source of one 2 MiB slice of the window's search.
  options.leastThreadedOffsets = 2 * 1024 * 1024;
  options.runner = runner;
  options.workspace = workspace;
  return options;
}

std::string VisitAcceptedBlocks(ByteSource& source, WaveLayout layout, AcceptedBlockSink& sink,
                                ReadProgress* progress, const SearchOptions& options) {
  // Offset 0 is read whenever a whole block might be there, as the window's
  // search does: a source measured too small may still fail to read.
  const std::int64_t size = std::max<std::int64_t>(0, source.Size());
  const std::int64_t probeEnd = std::max<std::int64_t>(0, size - LayoutBlockBytes(layout)) + 1;
  PositionsAsBytesRead shown(progress);
  const WalkEnd walk = WalkSlices(source, layout, probeEnd, sink, &shown, options);
  return walk.ended ? source.ReadError() : std::string();
}

}  // namespace wavelode
