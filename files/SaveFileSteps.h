// What each platform half of the save provides: staging a file (the checks of
// its target and the writing of its new bytes beside it), and the file moves
// and rewrites that committing and undoing a set are made of. SaveFiles
// strings them together. Internal to files/.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/FileToSave.h"
#include "files/SaveFile.h"

namespace wavelode {

// A file made ready to replace its target. Usually its new bytes wait in
// `temp`, to be moved over the target. Where a move would lose what the user
// had (other hard links, an owner or group this user may not give), the
// target is rewritten in place instead (`inPlace`): `oldBytes` holds its
// contents and `backup` a copy of them beside it, kept until the save is done.
// Otherwise `backup` names the old target once it was kept aside for a set:
// a second link to it, or the old file itself moved away (`backupMoved`).
struct StagedFile {
  std::filesystem::path target;  // links followed
  std::filesystem::path temp;
  std::filesystem::path backup;
  bool backupMoved = false;
  bool targetExisted = false;
  bool inPlace = false;
  const std::vector<std::uint8_t>* bytes = nullptr;  // the new contents, owned by the FileToSave
  std::vector<std::uint8_t> oldBytes;
};

// Told each name the save is about to create beside a target, before it
// creates it, so that a journal can name the file should the process die.
using NoteMade = std::function<void(const std::filesystem::path&)>;

// Follows links to the file the save is about, refuses what is not a regular
// file or may not be written as it stands, removes stale temporary files
// beside it, then either writes, flushes and closes the temporary file, given
// the old file's owner, group and mode, or prepares the rewrite in place.
// On failure nothing is left behind and the target is untouched.
FileResult StageFile(const FileToSave& file, const NoteMade& note, StagedFile* staged);

// Writes, flushes and closes `bytes` as a new temporary file beside `target`
// with the mode a new file gets, named in `*temp`. On failure nothing is left.
FileResult WriteNewTemp(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes,
                        const NoteMade& note, std::filesystem::path* temp);

// Gives the finished file `temp` the name `name`, in one step that fails
// when the name is taken (kExists, and `temp` stays as it was); `temp` is
// gone on success.
FileResult ClaimName(const std::filesystem::path& temp, const std::filesystem::path& name);

// Keeps the existing `target` under a new backup name beside it, set in
// `*backup`: a second link where the platform can, else the file moved there
// (then sets `*moved`). A backup name, unlike a temporary one, is never taken
// for a stale file, so a save killed part way loses no old contents. On
// failure the target is untouched and `*error` holds the system's code.
bool KeepAside(const std::filesystem::path& target, const NoteMade& note,
               std::filesystem::path* backup, bool* moved, unsigned long* error);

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

// True when something has the name `path` (links not followed).
bool NameTaken(const std::filesystem::path& path);

// True when `path` is a regular file of the user running the save (on
// Windows, any regular file: the folder's rights decide there).
bool OwnFile(const std::filesystem::path& path);

// The whole contents of a regular file; nullopt when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path);

// The hidden files in `folder` whose names end in `ending` (journals, locks).
std::vector<std::filesystem::path> HiddenFilesIn(const std::filesystem::path& folder,
                                                 const char* ending);

// An exclusive lock on a lock file, released when the process ends however
// it ends. The holder removes the file when it lets go; a taker checks that
// the file it locked still has the name, so a removed one is never shared.
class SetLock {
 public:
  enum class Outcome { kTaken, kBusy, kInterrupted, kFailed };

  SetLock() = default;
  SetLock(const SetLock&) = delete;
  SetLock& operator=(const SetLock&) = delete;
  ~SetLock() { Release(); }

  // Takes the lock of `path`. With `wait`, waits for its holder, calls
  // `waiting` once after a few seconds of it, and gives up on an interrupt;
  // without, a held lock is kBusy. kFailed sets `*error`.
  Outcome Take(const std::filesystem::path& path, bool wait, const std::function<void()>& waiting,
               unsigned long* error);
  void Release();

 private:
  std::intptr_t handle_ = -1;
  std::filesystem::path path_;
};

// A journal: a file of lines, appended to as a save goes, removed when done.
class StepLog {
 public:
  StepLog() = default;
  StepLog(const StepLog&) = delete;
  StepLog& operator=(const StepLog&) = delete;
  ~StepLog() { Close(); }

  // Creates (or empties) the journal at `path`.
  bool Open(const std::filesystem::path& path, unsigned long* error);
  // Appends `text`; with `flush`, it is on the disk before this returns.
  bool Append(const std::string& text, bool flush, unsigned long* error);
  // Closes and removes the journal.
  void Remove();

 private:
  void Close();

  std::intptr_t handle_ = -1;
  std::filesystem::path path_;
};

}  // namespace wavelode
