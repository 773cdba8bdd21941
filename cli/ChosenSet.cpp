// Choosing the set: by rank it costs a whole search, by offset one read of
// 256 bytes and the same tests the search applies, so a block that the search
// would never accept is refused with the test it failed.
#include "cli/ChosenSet.h"

#include <memory>

#include "base/Utf8Text.h"
#include "cli/FileSearch.h"
#include "cli/TextReport.h"
#include "files/SourceFile.h"
#include "report/ExitStatus.h"
#include "search/WaveBlock.h"
#include "search/WaveSearch.h"

namespace wavelode {

namespace {

// Fills a ChosenSet in one of two ways and puts it into words. The rank path runs the search into
// a table and copies one entry out; the offset path reads a single block into the candidate and
// runs nibble, midline and score tests on it in turn. Both end a failure through Fail, which
// prints the message and sets the exit status, so status is written just on failure. The rank
// doubles as a marker: 0 means the set came from an offset, and DescribeSet picks its wording by
// it.
std::string OffsetText(std::int64_t offset) {
  return std::to_string(offset) + " (" + HexOffset(static_cast<std::int32_t>(offset)) + ")";
}

// The result is false on every call, so a caller can report, set the status and leave in one
// return statement.
bool Fail(Console& console, const std::string& message, int status, int* out) {
  console.Error(message);
  *out = status;
  return false;
}

bool ChooseByRank(const std::filesystem::path& file, const std::string& name, int rank,
                  Console& console, ChosenSet* chosen, int* status) {
  // About 0.8 MB: too big for the stack.
  auto table = std::make_unique<CandidateTable>();
  const FileSearchResult result = SearchFile(file, name, *table, console);
  if (!result.ok) return Fail(console, name + ": " + result.reason, kExitError, status);
  // Must come before the rank test: with an empty table rank 1 would also be past the end, and the
  // caller would get kExitError instead of kExitNoneFound.
  if (table->count == 0) return Fail(console, name + ": no candidates", kExitNoneFound, status);
  if (rank > table->count) {
    return Fail(console,
                "rank " + std::to_string(rank) + " out of range: " + name + " has " +
                    std::to_string(table->count) +
                    (table->count == 1 ? " candidate" : " candidates"),
                kExitError, status);
  }
  // Ranks count from 1 and entries from 0, so rank 3 of 3 reads entries[2]. The caller must pass a
  // rank of at least 1.
  chosen->candidate = table->entries[rank - 1];
  chosen->rank = rank;
  return true;
}

bool ChooseByOffset(const std::filesystem::path& file, const std::string& name, std::int32_t offset,
                    Console& console, ChosenSet* chosen, int* status) {
  SourceFile source;
  std::string reason;
  if (!OpenSourceFile(file, source, &reason))
    return Fail(console, name + ": " + reason, kExitError, status);
  const std::string where = name + ": the block at offset " + OffsetText(offset);
  // Compares what is left after the offset, so no sum near the int32 limit is formed. In a file of
  // 1000 bytes offset 744 leaves 256 and passes, while 745 leaves 255 and is refused.
  if (source.Size() - offset < kBlockSize) {
    return Fail(
        console,
        where + " runs past the end of the file (" + std::to_string(source.Size()) + " bytes)",
        kExitError, status);
  }
  Candidate& candidate = chosen->candidate;
  // Reads straight into the caller's candidate, so after a failure further down it still holds the
  // refused samples.
  if (source.ReadAt(offset, candidate.samples.data(), kBlockSize) !=
      static_cast<std::size_t>(kBlockSize)) {
    const std::string error = source.ReadError();
    if (!error.empty()) return Fail(console, name + ": cannot read: " + error, kExitError, status);
    // A stream's end, or a file cut short since it was measured.
    return Fail(console, where + " runs past the end of the file", kExitError, status);
  }
  for (int i = 0; i < kBlockSize; ++i) {
    if (!IsNibble(candidate.samples[i])) {
      return Fail(console,
                  where + " is no wave set: the byte at " + OffsetText(offset + i) + " is " +
                      std::to_string(candidate.samples[i]) + ", above 15",
                  kExitNoneFound, status);
    }
  }
  for (int w = 0; w < kWaveCount; ++w) {
    if (!WaveCrossesMid(candidate.samples.data() + kWaveLength * w)) {
      return Fail(console,
                  where + " is no wave set: wave " + std::to_string(w + 1) +
                      " does not cross the midline (no sample of 7 or less and one of 8 or more)",
                  kExitNoneFound, status);
    }
  }
  candidate.position = offset;
  candidate.score = ScoreWaveBlock(candidate.samples.data());
  // A score equal to kAcceptScore passes.
  if (candidate.score < kAcceptScore) {
    return Fail(console,
                where + " is no wave set: its index is " + std::to_string(candidate.score) +
                    ", below " + std::to_string(kAcceptScore),
                kExitNoneFound, status);
  }
  chosen->rank = 0;
  return true;
}

}  // namespace

bool ChooseSet(const std::filesystem::path& file, const CliRequest& request, Console& console,
               ChosenSet* chosen, int* status) {
  const std::string name = TerminalSafe(PathForDisplay(file));
  if (request.byOffset) return ChooseByOffset(file, name, request.offset, console, chosen, status);
  return ChooseByRank(file, name, request.rank, console, chosen, status);
}

std::string DescribeSet(const std::string& name, const ChosenSet& set) {
  const std::string offset = OffsetText(set.candidate.position);
  const std::string index = std::to_string(set.candidate.score);
  if (set.rank > 0)
    return "rank " + std::to_string(set.rank) + " of " + name + " (offset " + offset + ", index " +
           index + ")";
  return name + " at offset " + offset + " (index " + index + ")";
}

}  // namespace wavelode
