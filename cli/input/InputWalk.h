// The sources that the inputs on the command line name: files and `-` as
// given, and with `recursive` the files in folders and below, in name order.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace wavelode {

// Name under which standard input (`-`) is reported.
constexpr const char* kStdinName = "(standard input)";

bool IsStandardInput(const std::filesystem::path& input);

// What a walk could not look into: a folder it could not list, or another
// entry it could not examine (a link that leads nowhere or in a loop, ...).
enum class UnreadEntry { kFolder, kEntry };

struct InputVisitor {
  // A source to scan. `path` opens it (it may differ from the name when the
  // full path is too long for the system's calls); `name` is how it is shown
  // (UTF-8 where the platform allows).
  std::function<void(const std::filesystem::path& path, const std::string& name)> source;
  // An entry the walk could not read, and why.
  std::function<void(const std::string& name, const std::string& reason, UnreadEntry kind)> unread;
};

// Without `recursive` every input is a source (a folder then fails to open,
// as any unreadable file does). With it, folders are walked depth first,
// entries sorted by name, at any depth; links to folders are not followed,
// a folder met again below itself is reported as a loop, and entries that
// are neither files nor folders (pipes, devices) are skipped.
void WalkInputs(const std::vector<std::filesystem::path>& inputs, bool recursive,
                const InputVisitor& visit);

// The walk of one folder that WalkInputs does with `recursive`; each
// platform has its own.
void WalkFolder(const std::filesystem::path& folder, const InputVisitor& visit);

}  // namespace wavelode
