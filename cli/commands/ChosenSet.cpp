// Choosing the set: by rank it costs the listing scan would make, by offset
// one read of a block and the same tests the search applies, so a block that
// the search would never accept is refused with the test it failed.
#include "cli/commands/ChosenSet.h"

#include <optional>

#include "base/Utf8Text.h"
#include "cli/commands/RankSelection.h"
#include "cli/input/ArchiveSources.h"
#include "cli/input/InputWalk.h"
#include "cli/input/SourceListing.h"
#include "cli/reports/TextReport.h"
#include "report/ExitStatus.h"
#include "search/BlockAtOffset.h"

namespace wavelode {
namespace {

// Returns false in every case, so that a caller can report, set the exit status and leave in a
// single return statement.
bool Fail(Console& console, const std::string& message, int status, int* out) {
  console.Error(message);
  *out = status;
  return false;
}

// Why the block at an offset is not a wave set, in the user's terms.
std::string RefusalText(const BlockCheck& check, std::int64_t offset, std::int64_t size) {
  const std::string at = "the block at offset " + OffsetText(offset);
  // An accepted block has no refusal and gives empty text; CheckOffset asks for the text only
  // after another verdict.
  switch (check.verdict) {
    case BlockVerdict::kPastEnd:
      return "no whole block at offset " + OffsetText(offset) + ": the source has " +
             ByteCount(size);
    case BlockVerdict::kNotNibbles:
      return at + " is not a wave set: the byte at " + OffsetText(check.badByte) + " is above 15";
    case BlockVerdict::kNoCrossing:
      return at + " is not a wave set: wave " + std::to_string(check.wave) +
             " does not cross the midline (index " + std::to_string(check.score) + ")";
    // The 200 is typed into the message. The check is given only the layout and the offset, so
    // --min-index does not apply to a block chosen by offset.
    case BlockVerdict::kLowIndex:
      return at + " is not a wave set: its index " + std::to_string(check.score) + " is under 200";
    case BlockVerdict::kAccepted:
      break;
  }
  return "";
}

// Lists the whole source even for one rank, because ranks exist only once the listing is made.
bool ChooseByRank(const CliRequest& request, const std::string& name, Console& console,
                  ChosenSet* chosen, int* status) {
  const ListedSource result = ListOneSource(request, name, console);
  if (!result.ok) return Fail(console, name + ": " + result.reason, kExitError, status);
  const RankPick pick =
      PickRanks(request.ranks, request.allRanks, result.listing.blocks.size(), name);
  // An empty listing has to be told apart from a bad rank here, since the first exits with
  // kExitNoneFound and the second with kExitError.
  if (pick.noneListed) return Fail(console, name + ": no candidates", kExitNoneFound, status);
  if (!pick.error.empty()) return Fail(console, pick.error, kExitError, status);
  // The two checks above leave at least one rank. Only the first is used, but PickRanks has
  // checked them all: asking for ranks 2 and 9 of five sets fails, although 2 exists.
  const int rank = pick.ranks.front();
  const ListedBlock& block = result.listing.blocks[static_cast<std::size_t>(rank - 1)];
  chosen->candidate =
      Candidate{static_cast<std::int32_t>(block.position), block.score, block.samples};
  chosen->rank = rank;
  return true;
}

// The block at the request's offset in `opened`, tested as the search tests it.
bool CheckOffset(const CliRequest& request, OpenedBytes& opened, const std::string& name,
                 Console& console, ChosenSet* chosen, int* status) {
  ByteSource& source = opened.Bytes();
  // The request must hold an offset; ChooseSet tests for one before it takes this path.
  const std::int64_t offset = *request.offset;
  const BlockCheck check = CheckBlockAt(source, request.listing.layout, offset);
  if (check.verdict == BlockVerdict::kPastEnd) {
    // A short read is the end of the data only when nothing failed.
    std::string reason = source.ReadError();
    std::optional<std::int64_t> now;
    // The source is measured only if the read reported no error. `now` stays empty when either the
    // read or the measuring failed, and the message then gives that reason instead of claiming
    // that the data ended.
    if (reason.empty()) now = opened.MeasureNow(&reason);
    if (!now) return Fail(console, name + ": " + opened.ReadFailure(reason), kExitError, status);
    // For a stream the message takes the size just measured, for other sources the size the source
    // itself reports. An offset with no whole block counts as an error, unlike a block that fails
    // the tests.
    return Fail(console,
                name + ": " + RefusalText(check, offset, opened.IsStream() ? *now : source.Size()),
                kExitError, status);
  }
  // The block was read but is no wave set. That is a result and not an error, hence
  // kExitNoneFound.
  if (check.verdict != BlockVerdict::kAccepted) {
    return Fail(console, name + ": " + RefusalText(check, offset, source.Size()), kExitNoneFound,
                status);
  }
  chosen->candidate = Candidate{static_cast<std::int32_t>(offset), check.score, check.samples};
  // Rank 0 tells DescribeSet to word the set by its offset.
  chosen->rank = 0;
  return true;
}

bool ChooseByOffset(const CliRequest& request, const std::string& name, Console& console,
                    ChosenSet* chosen, int* status) {
  bool ok = false;
  std::string reason;
  // Two kinds of failure meet here. If the source could not be opened, nothing has been printed
  // yet and `reason` says why. If it was opened, CheckOffset has already reported any failure, so
  // `ok` is returned without a second message.
  const bool opened = WithOneSource(
      request.inputs.front(), request.raw, console,
      [&](OpenedBytes& source) {
        ok = CheckOffset(request, source, name, console, chosen, status);
      },
      &reason);
  if (!opened) return Fail(console, name + ": " + reason, kExitError, status);
  return ok;
}

}  // namespace

// Prints no failure itself: the caller reads `ok` and `reason` and words the message. When the
// source cannot be opened, the callback's listing does not count and `ok` is forced to false.
ListedSource ListOneSource(const CliRequest& request, const std::string& name, Console& console) {
  ListedSource result;
  const bool opened = WithOneSource(
      request.inputs.front(), request.raw, console,
      [&](OpenedBytes& source) { result = ListOpened(source, name, request.listing, console); },
      &result.reason);
  if (!opened) result.ok = false;
  return result;
}

bool ChooseSet(const CliRequest& request, Console& console, ChosenSet* chosen, int* status) {
  const std::string name = SourceName(request.inputs.front());
  // An offset takes precedence over ranks, and no listing is made for it.
  if (request.offset) return ChooseByOffset(request, name, console, chosen, status);
  return ChooseByRank(request, name, console, chosen, status);
}

// The result is for messages only; sources are opened by the path in the request, because escaping
// may change the name.
std::string SourceName(const std::filesystem::path& source) {
  return IsStandardInput(source) ? kStdinName : TerminalSafe(PathForDisplay(source));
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
