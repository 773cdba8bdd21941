// Saving a set of files all or none, over the platform's save steps: every
// temporary file is written before the first rename, and a rename that fails
// puts back the files already replaced.
#include "files/SaveFile.h"

#include "export/FileBytes.h"
#include "files/SaveFileParts.h"
#include "files/SaveFileSteps.h"

namespace wavelode {

SaveResult SaveFiles(const std::vector<FileToSave>& files) {
  std::vector<StagedFile> staged;
  staged.reserve(files.size());
  for (const FileToSave& file : files) {
    StagedFile next;
    SaveResult result = StageFile(file, &next);
    if (!result.ok) {
      for (const StagedFile& done : staged) DiscardStaged(done);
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
      for (std::size_t j = i; j < staged.size(); ++j) DiscardStaged(staged[j]);
      for (std::size_t j = i; j-- > 0;) UndoCommit(staged[j]);
      SaveResult result = SaveFailed(error);
      result.path = files[i].path;
      return result;
    }
  }
  for (const StagedFile& done : staged) DropBackup(done);
  return SaveSucceeded();
}

SaveResult SaveCandidate(const std::filesystem::path& path, const Candidate& candidate,
                         SaveFormat format) {
  return SaveFiles({FileToSave{path, FileBytes(candidate, format)}});
}

}  // namespace wavelode
