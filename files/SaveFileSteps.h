// What each platform half of the save provides: writing a file to its
// temporary name, and the three file moves that committing and undoing a set
// are made of. SaveFiles strings them together. Internal to files/.
#pragma once

#include <filesystem>

#include "export/FileToSave.h"
#include "files/SaveFile.h"

namespace wavelode {

// A file written to its temporary name and waiting to be renamed over its
// target. `backup` names the old target's content once it was kept aside: a
// second link to it, or the old file itself moved away (`backup_moved`).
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

// Keeps the existing `target` under the new name `backup`, as a second link
// where the platform can, else by moving it there (then sets `*moved`). On
// failure the target is untouched and `*error` holds the system's code.
bool KeepAside(const std::filesystem::path& target, const std::filesystem::path& backup, bool* moved,
               unsigned long* error);

// Renames `from` to `to`, replacing a file there in one step.
bool MoveOver(const std::filesystem::path& from, const std::filesystem::path& to, unsigned long* error);

// Deletes a file; used where nothing better can be done if that fails.
void RemoveQuietly(const std::filesystem::path& path);

}  // namespace wavelode
