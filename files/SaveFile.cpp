// Saving a set of files all or none, over the platform's save steps: every
// file is staged (checked, and its new bytes written beside it) before the
// first one replaces its target, and a replacement that fails puts back the
// files already replaced.
#include "files/SaveFile.h"

#include "export/FileBytes.h"
#include "files/SaveFileParts.h"
#include "files/SaveFileSteps.h"
#include "files/SystemErrorText.h"

namespace wavelode {

namespace {

// Rewrites the target in place; a failure puts the old bytes back, and only
// when that fails too the copy of them stays, named in the message.
FileResult CommitInPlace(StagedFile& staged) {
  unsigned long error = 0;
  if (Overwrite(staged.target, *staged.bytes, &error)) return FileResult();
  unsigned long undo_error = 0;
  if (!Overwrite(staged.target, staged.old_bytes, &undo_error)) {
    const std::string kept = ShownPath(staged.backup);
    staged.backup.clear();  // it is the user's now
    return SaveFailed(OldContentsKeptText(SystemErrorText(error), kept));
  }
  return SaveFailed(LeftAsItWasText(SystemErrorText(error)));
}

// Renames the temporary file over the target; with `keep_backup`, an existing
// target is first kept aside so that UndoCommit can restore it. On failure
// the target is as it was.
FileResult CommitByMove(StagedFile& staged, bool keep_backup) {
  unsigned long error = 0;
  if (keep_backup && staged.target_existed &&
      !KeepAside(staged.target, &staged.backup, &staged.backup_moved, &error)) {
    staged.backup.clear();
    return SaveFailed(error);
  }
  if (MoveOver(staged.temp, staged.target, &error)) return FileResult();
  if (staged.backup_moved) {
    unsigned long ignored = 0;
    MoveOver(staged.backup, staged.target, &ignored);
  } else if (!staged.backup.empty()) {
    RemoveQuietly(staged.backup);
  }
  staged.backup.clear();
  return SaveFailed(error);
}

// Puts back what a commit replaced, or removes what it created. Where that
// fails, the old contents stay in the backup.
void UndoCommit(StagedFile& staged) {
  unsigned long ignored = 0;
  if (staged.in_place) {
    if (!Overwrite(staged.target, staged.old_bytes, &ignored)) staged.backup.clear();
  } else if (staged.backup.empty()) {
    RemoveQuietly(staged.target);
  } else if (!MoveOver(staged.backup, staged.target, &ignored)) {
    staged.backup.clear();
  }
}

// Removes what the save no longer needs: the temporary files from
// `first_unmoved` on, never moved over their targets, and every backup still
// named (one whose contents could not be put back is no longer named).
void CleanUp(const std::vector<StagedFile>& staged, std::size_t first_unmoved) {
  for (std::size_t i = 0; i < staged.size(); ++i) {
    if (i >= first_unmoved && !staged[i].temp.empty()) RemoveQuietly(staged[i].temp);
    if (!staged[i].backup.empty()) RemoveQuietly(staged[i].backup);
  }
}

}  // namespace

FileResult SaveFiles(const std::vector<FileToSave>& files) {
  std::vector<StagedFile> staged;
  staged.reserve(files.size());
  for (const FileToSave& file : files) {
    StagedFile next;
    FileResult result = StageFile(file, &next);
    if (!result.ok()) {
      CleanUp(staged, 0);
      result.path = file.path;
      return result;
    }
    staged.push_back(std::move(next));
  }
  // A single move is atomic by itself; only a set needs the old files kept.
  const bool keep_backups = staged.size() > 1;
  for (std::size_t i = 0; i < staged.size(); ++i) {
    FileResult result =
        staged[i].in_place ? CommitInPlace(staged[i]) : CommitByMove(staged[i], keep_backups);
    if (!result.ok()) {
      for (std::size_t j = i; j-- > 0;) UndoCommit(staged[j]);
      CleanUp(staged, i);
      result.path = files[i].path;
      return result;
    }
  }
  CleanUp(staged, staged.size());
  return FileResult();
}

FileResult SaveCandidate(const std::filesystem::path& path, const Candidate& candidate,
                         SaveFormat format) {
  return SaveFiles({FileToSave{path, FileBytes(candidate, format)}});
}

}  // namespace wavelode
