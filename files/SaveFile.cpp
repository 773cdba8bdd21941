// Saving a set of files all or none, over the platform's save steps: every
// file is staged (checked, and its new bytes written beside it) before the
// first one replaces its target, and a replacement that fails puts back the
// files already replaced. A lock keeps other saves of the set out, and a
// journal lets the next save undo one that was killed part way.
#include "files/SaveFile.h"

#include <sstream>
#include <system_error>

#include "files/Interrupts.h"
#include "files/SaveFileParts.h"
#include "files/SaveFileSteps.h"
#include "files/SystemErrorText.h"

namespace wavelode {

namespace fs = std::filesystem;

namespace {

fs::path FolderOf(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

fs::path SetFile(const fs::path& first, const char* ending) {
  return FolderOf(first) / SetFileName(first.filename().native(), ending);
}

// A journal field: the path as UTF-8, absolute so that a repair run from
// anywhere finds it, with spaces, controls and '%' escaped; ':' first so
// that an empty field is seen.
std::string Field(const fs::path& path) {
  std::error_code ignored;
  const std::string text = path.empty() ? std::string() : fs::absolute(path, ignored).u8string();
  std::string out = " :";
  for (unsigned char c : text) {
    if (c <= 0x20 || c == 0x7F || c == '%') {
      out += '%';
      out += "0123456789ABCDEF"[c >> 4];
      out += "0123456789ABCDEF"[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

fs::path FromField(const std::string& field) {
  std::string text;
  auto hex = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
  for (std::size_t i = 1; i < field.size(); ++i) {
    if (field[i] == '%' && i + 2 < field.size()) {
      text += static_cast<char>(hex(field[i + 1]) * 16 + hex(field[i + 2]));
      i += 2;
    } else {
      text += field[i];
    }
  }
  return fs::u8path(text);
}

// A save's journal: written as the save goes, so that it names every file
// the save makes before the file exists, and, from "commit" on, what each
// target was before.
class Journal {
 public:
  bool Open(const fs::path& first, unsigned long* error) {
    if (!log_.Open(SetFile(first, kJournalEnding), error)) return false;
    if (log_.Append("wavelode-journal" + Field(first) + "\n", false, error)) return true;
    log_.Remove();
    return false;
  }
  NoteMade Made() {
    return [this](const fs::path& made) { Line("made" + Field(made), false); };
  }
  NoteMade Aside(const fs::path& target) {
    return [this, target](const fs::path& backup) {
      Line("aside" + Field(target) + Field(backup), false);
    };
  }
  // The commit record is flushed: from it on the targets change.
  bool Commit(const std::vector<StagedFile>& staged, unsigned long* error) {
    std::string record;
    for (const StagedFile& file : staged) {
      record += std::string("file ") + (file.targetExisted ? "1" : "0") +
                (file.inPlace ? " 1" : " 0") + Field(file.target) + Field(file.temp) +
                Field(file.inPlace ? file.backup : fs::path()) + "\n";
    }
    return log_.Append(record + "commit\n", true, error);
  }
  // Every target is new: a repair from here on only tidies up.
  void Finished() { Line("done", false); }
  void Done() { log_.Remove(); }

 private:
  void Line(const std::string& line, bool flush) {
    unsigned long ignored = 0;
    log_.Append(line + "\n", flush, &ignored);
  }
  StepLog log_;
};

// Rewrites the target in place; a failure puts the old bytes back, and only
// when that fails too the copy of them stays, named in the message.
FileResult CommitInPlace(StagedFile& staged) {
  unsigned long error = 0;
  if (Overwrite(staged.target, *staged.bytes, &error)) return FileResult();
  unsigned long undoError = 0;
  if (!Overwrite(staged.target, staged.oldBytes, &undoError)) {
    const std::string kept = ShownPath(staged.backup);
    staged.backup.clear();  // it is the user's now
    return SaveFailed(OldContentsKeptText(SystemErrorText(error), kept));
  }
  return SaveFailed(LeftAsItWasText(SystemErrorText(error)));
}

// Renames the temporary file over the target; with `keepBackup`, an existing
// target is first kept aside so that UndoCommit can restore it. On failure
// the target is as it was.
FileResult CommitByMove(StagedFile& staged, bool keepBackup, const NoteMade& note) {
  unsigned long error = 0;
  if (keepBackup && staged.targetExisted &&
      !KeepAside(staged.target, note, &staged.backup, &staged.backupMoved, &error)) {
    staged.backup.clear();
    return SaveFailed(error);
  }
  if (MoveOver(staged.temp, staged.target, &error)) return FileResult();
  if (staged.backupMoved) {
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
  if (staged.inPlace) {
    if (!Overwrite(staged.target, staged.oldBytes, &ignored)) staged.backup.clear();
  } else if (staged.backup.empty()) {
    RemoveQuietly(staged.target);
  } else if (!MoveOver(staged.backup, staged.target, &ignored)) {
    staged.backup.clear();
  }
}

// Removes what the save no longer needs: the temporary files from
// `firstUnmoved` on, never moved over their targets, and every backup still
// named (one whose contents could not be put back is no longer named).
void CleanUp(const std::vector<StagedFile>& staged, std::size_t firstUnmoved) {
  for (std::size_t i = 0; i < staged.size(); ++i) {
    if (i >= firstUnmoved && !staged[i].temp.empty()) RemoveQuietly(staged[i].temp);
    if (!staged[i].backup.empty()) RemoveQuietly(staged[i].backup);
  }
}

// Undoes what the save that wrote `journal` did, from what it says.
FileResult Repair(const fs::path& journal) {
  // A journal tells what to rename and remove: one that another user could
  // have written is not followed.
  if (!OwnFile(journal)) {
    return FileFailed(FileError::kCannotWrite, "the journal is not this user's; left alone",
                      journal);
  }
  const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(journal);
  if (!bytes) return FileFailed(FileError::kCannotWrite, "cannot read the journal", journal);
  struct Entry {
    bool existed;
    bool inPlace;
    fs::path target;
    fs::path temp;
    fs::path copy;
  };
  std::vector<Entry> entries;
  std::vector<std::pair<fs::path, fs::path>> asides;  // target, its old file
  std::vector<fs::path> made;
  bool committed = false;
  std::istringstream lines(std::string(bytes->begin(), bytes->end()));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    std::string a, b, c;
    if (kind == "made" && words >> a) {
      made.push_back(FromField(a));
    } else if (kind == "aside" && words >> a >> b) {
      asides.emplace_back(FromField(a), FromField(b));
    } else if (kind == "file") {
      std::string existed, inPlace;
      if (words >> existed >> inPlace >> a >> b >> c) {
        entries.push_back(
            {existed == "1", inPlace == "1", FromField(a), FromField(b), FromField(c)});
      }
    } else if (kind == "commit") {
      committed = true;
    } else if (kind == "done") {
      committed = false;
    }
  }
  // Between "commit" and "done" the set may be part new: the old one comes
  // back, from the old files kept aside or the copies of rewritten ones.
  if (committed) {
    for (const Entry& entry : entries) {
      unsigned long error = 0;
      if (entry.inPlace) {
        const std::optional<std::vector<std::uint8_t>> old = ReadWholeFile(entry.copy);
        if (old && !Overwrite(entry.target, *old, &error)) {
          return FileFailed(FileError::kCannotWrite, SystemErrorText(error), entry.target);
        }
      } else if (entry.existed) {
        for (const auto& aside : asides) {
          if (aside.first == entry.target && NameTaken(aside.second) &&
              !MoveOver(aside.second, entry.target, &error)) {
            return FileFailed(FileError::kCannotWrite, SystemErrorText(error), entry.target);
          }
        }
      } else if (!NameTaken(entry.temp)) {
        RemoveQuietly(entry.target);  // the temporary file became it
      }
    }
  }
  // Only files of ours go, whatever the journal says.
  auto removeOurs = [](const fs::path& path) {
    const std::string name = path.filename().u8string();
    static const std::string kOurs[] = {".wavelode-tmp", ".wavelode-old"};
    for (const std::string& ending : kOurs) {
      if (name.size() > ending.size() &&
          name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
        RemoveQuietly(path);
      }
    }
  };
  for (const fs::path& path : made) removeOurs(path);
  for (const Entry& entry : entries) {
    removeOurs(entry.temp);
    removeOurs(entry.copy);
  }
  for (const auto& aside : asides) removeOurs(aside.second);
  RemoveQuietly(journal);
  return FileResult();
}

// Repairs the journals in `folder` whose saves no longer run (their lock is
// free); `own` is the journal of the set this process holds the lock of.
RepairOutcome RepairJournals(const fs::path& folder, const fs::path& own) {
  RepairOutcome outcome;
  for (const fs::path& journal : HiddenFilesIn(folder, kJournalEnding)) {
    SetLock lock;
    if (journal != own) {
      std::string name = journal.filename().u8string();
      name.resize(name.size() - std::string(kJournalEnding).size());
      unsigned long error = 0;
      const SetLock::Outcome taken =
          lock.Take(folder / fs::u8path(name + kLockEnding), false, {}, &error);
      if (taken != SetLock::Outcome::kTaken) {
        if (taken == SetLock::Outcome::kBusy) ++outcome.busy;
        if (taken == SetLock::Outcome::kFailed) {
          outcome.failed.push_back(
              FileFailed(FileError::kCannotWrite, SystemErrorText(error), journal));
        }
        continue;
      }
    }
    const FileResult repaired = Repair(journal);
    if (repaired.ok()) {
      ++outcome.repaired;
    } else {
      outcome.failed.push_back(repaired);
    }
  }
  // A process killed before its journal began, or after it ended, leaves
  // only its lock file; one that nobody holds is taken and so removed.
  // Our own lock is another open of the file, so it is busy to this one.
  for (const fs::path& lockFile : HiddenFilesIn(folder, kLockEnding)) {
    SetLock lock;
    unsigned long ignored = 0;
    lock.Take(lockFile, false, {}, &ignored);
  }
  return outcome;
}

// Takes the lock of the set whose first file is `first`, then repairs the
// folder's journals of killed saves (this set's own among them).
FileResult BeginSetSave(const fs::path& first, const WaitingNotice& waiting, SetLock* lock) {
  unsigned long error = 0;
  switch (lock->Take(SetFile(first, kLockEnding), true, waiting, &error)) {
    case SetLock::Outcome::kTaken:
      break;
    case SetLock::Outcome::kInterrupted:
      return FileFailed(FileError::kInterrupted, "interrupted; nothing was written", first);
    default:
      return FileFailed(FileError::kCannotWrite,
                        NoTempFileText(FolderOf(first).string(), SystemErrorText(error)), first);
  }
  RepairJournals(FolderOf(first), SetFile(first, kJournalEnding));
  return FileResult();
}

FileResult Interrupted(const fs::path& path) {
  return FileFailed(FileError::kInterrupted, "interrupted; nothing was written", path);
}

}  // namespace

FileResult SaveFiles(const std::vector<FileToSave>& files, const WaitingNotice& waiting) {
  if (files.empty()) return FileResult();
  SetLock lock;
  if (FileResult begun = BeginSetSave(files.front().path, waiting, &lock); !begun.ok())
    return begun;
  Journal journal;
  unsigned long error = 0;
  if (!journal.Open(files.front().path, &error)) {
    return FileFailed(FileError::kCannotWrite,
                      NoTempFileText(FolderOf(files.front().path).string(), SystemErrorText(error)),
                      files.front().path);
  }
  std::vector<StagedFile> staged;
  staged.reserve(files.size());
  for (const FileToSave& file : files) {
    StagedFile next;
    FileResult result =
        InterruptSignal() != 0 ? Interrupted(file.path) : StageFile(file, journal.Made(), &next);
    if (!result.ok()) {
      if (!next.temp.empty()) RemoveQuietly(next.temp);
      if (!next.backup.empty()) RemoveQuietly(next.backup);
      CleanUp(staged, 0);
      journal.Done();
      result.path = file.path;
      return result;
    }
    staged.push_back(std::move(next));
  }
  if (InterruptSignal() != 0 || !journal.Commit(staged, &error)) {
    CleanUp(staged, 0);
    journal.Done();
    return InterruptSignal() != 0
               ? Interrupted(files.front().path)
               : FileFailed(FileError::kCannotWrite, SystemErrorText(error), files.front().path);
  }
  // From here on an interrupt waits: the set is completed or undone first.
  const bool keepBackups = staged.size() > 1;
  for (std::size_t i = 0; i < staged.size(); ++i) {
    FileResult result = staged[i].inPlace
                            ? CommitInPlace(staged[i])
                            : CommitByMove(staged[i], keepBackups, journal.Aside(staged[i].target));
    if (!result.ok()) {
      for (std::size_t j = i; j-- > 0;) UndoCommit(staged[j]);
      CleanUp(staged, i);
      journal.Done();
      result.path = files[i].path;
      return result;
    }
  }
  journal.Finished();
  CleanUp(staged, staged.size());
  journal.Done();
  return FileResult();
}

FileResult SaveUnderNewName(const std::function<fs::path(int)>& nameFor, int last,
                            const std::vector<std::uint8_t>& bytes, const WaitingNotice& waiting,
                            fs::path* saved) {
  const fs::path first = nameFor(1);
  SetLock lock;
  if (FileResult begun = BeginSetSave(first, waiting, &lock); !begun.ok()) return begun;
  Journal journal;
  unsigned long error = 0;
  if (!journal.Open(first, &error)) {
    return FileFailed(FileError::kCannotWrite,
                      NoTempFileText(FolderOf(first).string(), SystemErrorText(error)), first);
  }
  fs::path temp;
  FileResult result = WriteNewTemp(first, bytes, journal.Made(), &temp);
  for (int i = 1; result.ok() && i <= last; ++i) {
    if (InterruptSignal() != 0) {
      result = Interrupted(first);
      break;
    }
    const fs::path name = i == 1 ? first : nameFor(i);
    const FileResult claimed = ClaimName(temp, name);
    if (claimed.ok()) {
      *saved = name;
      journal.Done();
      return FileResult();
    }
    if (claimed.error != FileError::kExists || i == last) {
      result = claimed.error == FileError::kExists
                   ? FileFailed(FileError::kCannotWrite,
                                "every name up to suffix " + std::to_string(last) + " is taken")
                   : claimed;
      result.path = name;
    }
  }
  if (!temp.empty()) RemoveQuietly(temp);
  journal.Done();
  if (result.path.empty()) result.path = first;
  return result;
}

RepairOutcome RepairFolder(const fs::path& folder) {
  return RepairJournals(folder, fs::path());
}

}  // namespace wavelode
