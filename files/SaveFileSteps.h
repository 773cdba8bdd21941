// What each platform half of the save provides: staging a file (the checks of
// its target and the writing of its new bytes beside it), and the file moves
// and rewrites that committing and undoing a set are made of. SaveFiles
// strings them together. Internal to files/.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "export/FileToSave.h"
#include "files/SaveFile.h"

namespace wavelode {

// A file made ready to replace its target. Usually its new bytes wait in
// `temp`, to be moved over the target. Where a move would lose what the user
// had (other hard links, an owner or group this user may not give), the
// target is rewritten in place instead (`in_place`): `old_bytes` holds its
// contents and `backup` a copy of them beside it, kept until the save is done.
// Otherwise `backup` names the old target once it was kept aside for a set:
// a second link to it, or the old file itself moved away (`backup_moved`).
struct StagedFile {
  std::filesystem::path target;  // links followed
  std::filesystem::path temp;
  std::filesystem::path backup;
  bool backup_moved = false;
  bool target_existed = false;
  bool in_place = false;
  const std::vector<std::uint8_t>* bytes = nullptr;  // the new contents, owned by the FileToSave
  std::vector<std::uint8_t> old_bytes;
};

// Follows links to the file the save is about, refuses what is not a regular
// file or may not be written as it stands, removes stale temporary files
// beside it, then either writes, flushes and closes the temporary file, given
// the old file's owner, group and mode, or prepares the rewrite in place.
// On failure nothing is left behind and the target is untouched.
FileResult StageFile(const FileToSave& file, StagedFile* staged);

// Keeps the existing `target` under a new backup name beside it, set in
// `*backup`: a second link where the platform can, else the file moved there
// (then sets `*moved`). A backup name, unlike a temporary one, is never taken
// for a stale file, so a save killed part way loses no old contents. On
// failure the target is untouched and `*error` holds the system's code.
bool KeepAside(const std::filesystem::path& target, std::filesystem::path* backup, bool* moved,
               unsigned long* error);

// Renames `from` to `to`, replacing a file there in one step.
bool MoveOver(const std::filesystem::path& from, const std::filesystem::path& to,
              unsigned long* error);

// Writes `bytes` over the start of the existing file `target`, cuts it to
// their length and flushes it; the file keeps its identity and links.
bool Overwrite(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes,
               unsigned long* error);

// The path as shown in a message.
std::string ShownPath(const std::filesystem::path& path);

// Deletes a file; used where nothing better can be done if that fails.
void RemoveQuietly(const std::filesystem::path& path);

}  // namespace wavelode
