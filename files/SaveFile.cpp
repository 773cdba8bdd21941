// Saving a set of files all or none, over the platform's save steps: every
// temporary file is written before the first rename, and a rename that fails
// puts back the files already replaced.
#include "files/SaveFile.h"

#include "export/FileBytes.h"
#include "files/SaveFileParts.h"
#include "files/SaveFileSteps.h"

namespace wavelode {

namespace {

// Renames the temporary file over the target; with `keep_backup`, an existing
// target is first kept aside so that UndoCommit can restore it. On failure
// the target is as it was.
bool CommitStaged(StagedFile& staged, bool keep_backup, unsigned long* error) {
  if (keep_backup && staged.target_existed) {
    std::filesystem::path backup = staged.temp;
    backup += ".old";
    if (!KeepAside(staged.target, backup, &staged.backup_moved, error)) return false;
    staged.backup = backup;
  }
  if (!MoveOver(staged.temp, staged.target, error)) {
    if (staged.backup_moved) {
      unsigned long ignored = 0;
      MoveOver(staged.backup, staged.target, &ignored);
    } else if (!staged.backup.empty()) {
      RemoveQuietly(staged.backup);
    }
    staged.backup.clear();
    return false;
  }
  return true;
}

// Puts back what a commit replaced, or removes what it created.
void UndoCommit(const StagedFile& staged) {
  if (staged.backup.empty()) {
    RemoveQuietly(staged.target);
  } else {
    unsigned long ignored = 0;
    MoveOver(staged.backup, staged.target, &ignored);
  }
}

}  // namespace

SaveResult SaveFiles(const std::vector<FileToSave>& files) {
  std::vector<StagedFile> staged;
  staged.reserve(files.size());
  for (const FileToSave& file : files) {
    StagedFile next;
    SaveResult result = StageFile(file, &next);
    if (!result.ok) {
      for (const StagedFile& done : staged) RemoveQuietly(done.temp);
      result.path = file.path;
      return result;
    }
    staged.push_back(next);
  }
  // A single rename is atomic by itself; only a set needs the old files kept.
  const bool keep_backups = staged.size() > 1;
  for (std::size_t i = 0; i < staged.size(); ++i) {
    unsigned long error = 0;
    if (!CommitStaged(staged[i], keep_backups, &error)) {
      for (std::size_t j = i; j < staged.size(); ++j) RemoveQuietly(staged[j].temp);
      for (std::size_t j = i; j-- > 0;) UndoCommit(staged[j]);
      SaveResult result = SaveFailed(error);
      result.path = files[i].path;
      return result;
    }
  }
  for (const StagedFile& done : staged) {
    if (!done.backup.empty()) RemoveQuietly(done.backup);
  }
  return SaveSucceeded();
}

SaveResult SaveCandidate(const std::filesystem::path& path, const Candidate& candidate,
                         SaveFormat format) {
  return SaveFiles({FileToSave{path, FileBytes(candidate, format)}});
}

}  // namespace wavelode
