// The save command. The format follows the output name exactly as the
// window's save does; a file in --directory gets a fresh name; every file is
// only put in place once fully written.
#include "cli/SaveCommand.h"

#include <system_error>

#include "base/Utf8Text.h"
#include "cli/InputWalk.h"
#include "cli/RankSelection.h"
#include "cli/SaveNames.h"
#include "cli/SourceListing.h"
#include "cli/TextReport.h"
#include "export/BankWriter.h"
#include "export/DumpWriter.h"
#include "export/SaveFormat.h"
#include "files/SaveFile.h"
#include "report/ExitStatus.h"
#include "search/BlockAtOffset.h"

namespace wavelode {
namespace {

// As shown on the terminal: control characters in a name are escaped.
std::string SourceName(const std::filesystem::path& source) {
  return IsStandardInput(source) ? kStdinName : TerminalSafe(PathForDisplay(source));
}

// Writes one block; `what` says which ("rank 2 of x.bin") in the listing.
bool SaveOne(const CliRequest& request, const ListedBlock& block, const std::string& what, Console& console) {
  // An empty outputFile means the save goes to --directory. The format found here from the name
  // then does not count, and is replaced once a name has been claimed.
  std::filesystem::path target = request.outputFile;
  SaveFormat format = SaveFormatForPath(target.native());
  const bool claimed = target.empty();
  if (claimed) {
    // The claim puts an empty file under the chosen name to hold it, so from here on every failure
    // has to remove that file again.
    const ClaimedName name = ClaimSaveName(request.outputDirectory, request.inputs.front(), block.position,
                                           request.banks);
    if (name.path.empty()) {
      console.Error(TerminalSafe(PathForDisplay(request.outputDirectory)) + ": cannot write: " + name.error);
      return false;
    }
    target = name.path;
    // For a claimed name the --bank flag decides the format, not the extension.
    format = request.banks ? SaveFormat::kBank : SaveFormat::kDump;
  }
  const std::string targetName = TerminalSafe(PathForDisplay(target));
  const Candidate candidate{static_cast<std::int32_t>(block.position), block.score, block.samples};
  const SaveResult saved = SaveCandidate(target, candidate, format);
  if (!saved.ok) {
    // Only a claimed file is removed. With --output the target may be a file the user already had,
    // and a failed save must leave it alone.
    if (claimed) {
      std::error_code ignored;
      std::filesystem::remove(target, ignored);  // the empty file that held the name
    }
    console.Error(targetName + ": cannot write: " + (saved.reason.empty() ? "unknown error" : saved.reason));
    return false;
  }
  const bool bank = format == SaveFormat::kBank;
  console.Out("saved " + what + " (offset " + OffsetText(block.position) + ", score " + std::to_string(block.score) +
              ") to " + targetName + " as " +
              (bank ? "a preset bank, " + std::to_string(kBankFileSize)
                    : "a raw dump, " + std::to_string(kDumpFileSize)) +
              " bytes\n");
  return true;
}

// Why the block at an offset is not a wave set, in the user's terms.
std::string RefusalText(const BlockCheck& check, std::int64_t offset, std::int64_t size) {
  // Which fields of the check are used depends on the verdict: badByte for a value above 15, wave
  // and score for a missing crossing, score alone for a low index. The size matters only when the
  // block runs past the end.
  const std::string at = "the block at offset " + OffsetText(offset);
  switch (check.verdict) {
    case BlockVerdict::kPastEnd:
      return "no whole block at offset " + OffsetText(offset) + ": the source has " + ByteCount(size);
    case BlockVerdict::kNotNibbles:
      return at + " is not a wave set: the byte at " + OffsetText(check.badByte) + " is above 15";
    case BlockVerdict::kNoCrossing:
      return at + " is not a wave set: wave " + std::to_string(check.wave) +
             " does not cross the midline (index " + std::to_string(check.score) + ")";
    case BlockVerdict::kLowIndex:
      return at + " is not a wave set: its index " + std::to_string(check.score) + " is under 200";
    case BlockVerdict::kAccepted:
      // An accepted block has no refusal, so it gives the empty text; callers ask only after
      // another verdict.
      break;
  }
  return "";
}

// Saves the block at --offset without a search, so nothing is ranked. The caller must have checked
// that the request has an offset, since it is dereferenced here.
int SaveAtOffset(const CliRequest& request, const std::string& name, Console& console) {
  OpenedSource opened = OpenSource(request.inputs.front());
  if (!opened.source) {
    console.Error(name + ": " + opened.reason);
    return kExitError;
  }
  SourceFile& source = *opened.source;
  const std::int64_t offset = *request.offset;
  const BlockCheck check = CheckBlockAt(source, request.listing.layout, offset);
  if (check.verdict == BlockVerdict::kPastEnd) {
    // A short read is the end of the data only when nothing failed.
    std::string reason = source.ReadError();
    // Stays empty if the read failed or if measuring fails, so the single test below covers both,
    // with reason holding whichever error came first. Only when both went well is the offset
    // reported as past the end.
    std::optional<std::int64_t> now;
    if (reason.empty()) now = source.MeasureNow(&reason);
    if (!now) {
      console.Error(name + ": cannot read: " + reason);
      return kExitError;
    }
    // A stream has no known length until it has been read to its end, so the measured one is
    // shown; a file shows its size when opened.
    console.Error(name + ": " + RefusalText(check, offset, source.IsStream() ? *now : source.Size()));
    return kExitError;
  }
  if (check.verdict != BlockVerdict::kAccepted) {
    console.Error(name + ": " + RefusalText(check, offset, source.Size()));
    return kExitError;
  }
  const ListedBlock block{offset, check.score, check.samples};
  return SaveOne(request, block, "the block of " + name, console) ? kExitFound : kExitError;
}

}  // namespace

// Runs one save request, either for a given offset or for ranks in a fresh listing. The request
// must name at least one input, and only the first is used. An offset takes precedence: the ranks
// are then not looked at.
int RunSave(const CliRequest& request, Console& console) {
  const std::string name = SourceName(request.inputs.front());
  if (request.offset) return SaveAtOffset(request, name, console);

  const ListedSource result = ListSource(request.inputs.front(), name, request.listing, console);
  if (!result.ok) {
    console.Error(name + ": " + result.reason);
    return kExitError;
  }
  // The ranks are checked against the length of the list before anything is written, so a bad rank
  // stops the command with no file saved.
  const RankPick pick = PickRanks(request.ranks, request.allRanks, result.listing.blocks.size(), name);
  // An empty list is told apart from a bad rank because it has its own exit status.
  if (pick.noneListed) {
    console.Error(name + ": no candidates, nothing to save");
    return kExitNoneFound;
  }
  if (!pick.error.empty()) {
    console.Error(pick.error);
    return kExitError;
  }
  bool allSaved = true;
  for (int rank : pick.ranks) {
    // Ranks count from 1 and the vector from 0, so rank 1 is blocks[0].
    const ListedBlock& block = result.listing.blocks[static_cast<std::size_t>(rank - 1)];
    // SaveOne stands to the left of && so that it runs even after an earlier failure. With ranks
    // 1,3,5 and a failed 3, rank 5 is still saved and the command ends in kExitError; the other
    // way round, 5 would be skipped.
    allSaved = SaveOne(request, block, "rank " + std::to_string(rank) + " of " + name, console) && allSaved;
  }
  return allSaved ? kExitFound : kExitError;
}

}  // namespace wavelode
