// The steps of a save that each platform half provides, and the state of one
// file between them. SaveFiles strings them together. Internal to files/.
#pragma once

#include <filesystem>

#include "export/FileToSave.h"
#include "files/SaveFile.h"

namespace wavelode {

// A file written to its temporary name and waiting to be renamed over its
// target. `backup` names the old target's content once Commit kept it: a
// second link to it, or the old file itself moved aside.
struct StagedFile {
  std::filesystem::path target;
  std::filesystem::path temp;
  std::filesystem::path backup;
  bool backup_moved = false;
  bool target_existed = false;
};

// Checks that the target could be rewritten, then writes, flushes and closes
// the temporary file. On failure nothing is left behind.
SaveResult StageFile(const FileToSave& file, StagedFile* staged);
// Removes a temporary file that will not be committed.
void DiscardStaged(const StagedFile& staged);
// Renames the temporary file over the target; with `keep_backup`, an existing
// target is first kept under a second name so that UndoCommit can restore it.
// On failure the target is as it was and `error` holds the system's code.
bool CommitStaged(StagedFile& staged, bool keep_backup, unsigned long* error);
// Puts back what a commit replaced (or removes what it created).
void UndoCommit(const StagedFile& staged);
// Drops the kept old content once the whole save succeeded.
void DropBackup(const StagedFile& staged);

}  // namespace wavelode
