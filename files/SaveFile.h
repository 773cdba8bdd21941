// Saves files without ever leaving a partial file behind: the bytes go to a
// temporary file beside each target, which replaces the target only once
// everything was written and closed; a set of files is saved all or none.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "base/FileToSave.h"
#include "files/FileResult.h"

namespace wavelode {

// Called once when a save has waited a few seconds for another process
// that writes the same set.
using WaitingNotice = std::function<void()>;

// Writes every file, or on failure none: each existing file is left as it
// was, no new file and no temporary file stays behind. A failure is
// kCannotWrite, about the file of the set that could not be written, or
// kInterrupted when an interrupt came before the first file was replaced;
// one that comes later lets the set be completed.
//
// Saves of the same set (named after its first file) take turns on a lock
// file beside it. A journal beside it names what the save made and replaces,
// so that if the process is killed, the next save into the folder (or
// RepairFolder) puts the old set back whole and removes what it made.
FileResult SaveFiles(const std::vector<FileToSave>& files, const WaitingNotice& waiting = {});

// Saves `bytes` under the first free name of nameFor(1) .. nameFor(last),
// never replacing a file: the finished file takes the name in one step, so
// no empty or partial file ever has it. `*saved` is the name taken.
FileResult SaveUnderNewName(const std::function<std::filesystem::path(int)>& nameFor, int last,
                            const std::vector<std::uint8_t>& bytes, const WaitingNotice& waiting,
                            std::filesystem::path* saved);

// What RepairFolder did.
struct RepairOutcome {
  int repaired = 0;                // journals of killed saves dealt with
  int busy = 0;                    // journals of saves still running, left alone
  std::vector<FileResult> failed;  // journals that could not be dealt with
};

// Finishes the saves that left a journal in `folder` and no longer run: the
// old files of each set back whole (new files removed), then whatever the
// save made and the journal gone.
RepairOutcome RepairFolder(const std::filesystem::path& folder);

}  // namespace wavelode
