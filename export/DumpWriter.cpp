// The raw dump: the block exactly as the search read it, so that a dump file
// is itself a source in which the search finds the block again at offset 0.
#include "export/DumpWriter.h"

namespace wavelode {

static_assert(kDumpFileSize == sizeof(WaveBlock), "a dump is one block, nothing more");

bool WriteDump(const Candidate& candidate, ByteSink& sink) {
  return sink.Write(candidate.samples.data(), kDumpFileSize);
}

}  // namespace wavelode
