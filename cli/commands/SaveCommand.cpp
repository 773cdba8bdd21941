// The save command. The format follows the output name exactly as the
// window's save does; a file in --directory gets a fresh name; every file is
// only put in place once fully written.
#include "cli/commands/SaveCommand.h"

#include "base/PathParts.h"
#include "base/Utf8Text.h"
#include "cli/commands/ChosenSet.h"
#include "cli/commands/RankSelection.h"
#include "cli/commands/SaveNames.h"
#include "cli/commands/WriteFiles.h"
#include "cli/input/ArchiveArgument.h"
#include "cli/input/InputWalk.h"
#include "cli/input/SourceListing.h"
#include "cli/reports/TextReport.h"
#include "export/BankWriter.h"
#include "export/DumpWriter.h"
#include "export/FileBytes.h"
#include "export/SaveFormat.h"
#include "files/Interrupts.h"
#include "files/SaveFile.h"
#include "report/ExitStatus.h"

namespace wavelode {
namespace {

// What files saved into a folder are named after: a member's own file name
// for ARCHIVE:MEMBER, else the input as given.
std::filesystem::path SavedSourceName(const CliRequest& request) {
  const std::filesystem::path& input = request.inputs.front();
  const std::optional<ArchiveArgument> split =
      request.raw ? std::nullopt : SplitArchiveArgument(input);
  return split ? MemberFileName(split->member) : input;
}

enum class Saved { kYes, kNo, kNotInFolder };

// Writes one block; `what` says which ("rank 2 of x.bin") in the listing.
// kNotInFolder: no name could be had in --directory, so no later set can be
// saved there either.
Saved SaveOne(const CliRequest& request, const ListedBlock& block, const std::string& what,
              Console& console) {
  std::filesystem::path target = request.outputFile;
  SaveFormat format = SaveFormatForPath(target.native());
  const bool claimed = target.empty();
  if (claimed) format = request.banks ? SaveFormat::kBank : SaveFormat::kDump;
  const Candidate candidate{static_cast<std::int32_t>(block.position), block.score, block.samples};
  BeginWriting();
  FileResult saved;
  if (claimed) {
    const auto name_for = [&](int suffix) {
      return SaveName(request.outputDirectory, SavedSourceName(request), block.position,
                      request.banks, suffix);
    };
    saved = SaveUnderNewName(name_for, kMaxSaveSuffix, FileBytes(candidate, format),
                             SayWaiting(name_for(1), console), &target);
  } else {
    saved =
        SaveFiles({FileToSave{target, FileBytes(candidate, format)}}, SayWaiting(target, console));
  }
  if (saved.error == FileError::kInterrupted) return Saved::kNo;
  if (!saved.ok()) {
    console.Error(TerminalSafe(PathForDisplay(saved.path.empty() ? target : saved.path)) +
                  ": cannot write: " + (saved.reason.empty() ? "unknown error" : saved.reason));
    // A folder that takes no new name takes none for the next set either.
    return claimed ? Saved::kNotInFolder : Saved::kNo;
  }
  const std::string targetName = TerminalSafe(PathForDisplay(target));
  const bool bank = format == SaveFormat::kBank;
  // The window's rule sends every other name to the dump; a user who meant
  // another format should learn of the export command.
  if (!claimed && !bank &&
      FileExtension(target.native()) != std::filesystem::path("dat").native()) {
    console.Error("note: " + targetName +
                  " got the raw 256-byte dump, as every name not ending in .fxb does; "
                  "'wavelode-cli export' writes other formats");
  }
  console.Out("saved " + what + " (offset " + OffsetText(block.position) + ", index " +
              std::to_string(block.score) + ") to " + targetName + " as " +
              (bank ? "a preset bank, " + std::to_string(kBankFileSize)
                    : "a raw dump, " + std::to_string(kDumpFileSize)) +
              " bytes\n");
  return Saved::kYes;
}

}  // namespace

int RunSave(const CliRequest& request, Console& console) {
  const std::string name = SourceName(request.inputs.front());
  if (request.offset) {
    ChosenSet set;
    int status = kExitError;
    if (!ChooseSet(request, console, &set, &status)) return status;
    const ListedBlock block{set.candidate.position, set.candidate.score, set.candidate.samples};
    return SaveOne(request, block, "the block of " + name, console) == Saved::kYes ? kExitFound
                                                                                   : kExitError;
  }

  const ListedSource result = ListOneSource(request, name, console);
  if (!result.ok) {
    console.Error(name + ": " + result.reason);
    return kExitError;
  }
  const RankPick pick =
      PickRanks(request.ranks, request.allRanks, result.listing.blocks.size(), name);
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
    if (InterruptSignal() != 0) return kExitError;
    const ListedBlock& block = result.listing.blocks[static_cast<std::size_t>(rank - 1)];
    const Saved saved =
        SaveOne(request, block, "rank " + std::to_string(rank) + " of " + name, console);
    allSaved = allSaved && saved == Saved::kYes;
    if (saved == Saved::kNotInFolder) break;  // said once, not once per set
  }
  return allSaved ? kExitFound : kExitError;
}

std::string WhatSaveSaved(const CliRequest& request) {
  if (!request.outputFile.empty())
    return "; " + TerminalSafe(PathForDisplay(request.outputFile)) + " was saved";
  return "; " + TerminalSafe(PathForDisplay(request.outputDirectory)) +
         ": every set was saved there";
}

}  // namespace wavelode
