// How a file operation went, in one shape for every caller: the kind of
// failure (what a front end decides on), the reason in words (what it shows)
// and the file the failure is about.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

namespace wavelode {

enum class FileError {
  kNone,
  kCannotOpen,   // missing, unreadable, a directory, ...
  kTooLarge,     // a source of kMaxSourceSize bytes or more
  kExists,       // the name is taken, so no new file was created under it
  kNameTooLong,  // the file system takes no name that long; nothing was created
  kCannotWrite,  // a save or a create failed; what was there is as it was
  kInterrupted,  // a save stopped on an interrupt before its commit; nothing changed
};

struct FileResult {
  FileError error = FileError::kNone;
  std::string reason;          // UTF-8, e.g. "Permission denied"; empty when ok
  std::filesystem::path path;  // the file the failure is about; empty when ok
                               // or when it is the standard input

  bool ok() const { return error == FileError::kNone; }
};

// A failure of `kind` about `path`, in the words `reason`.
inline FileResult FileFailed(FileError kind, std::string reason,
                             std::filesystem::path path = std::filesystem::path()) {
  return FileResult{kind, std::move(reason), std::move(path)};
}

}  // namespace wavelode
