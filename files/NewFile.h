// Claims a file name that nobody uses yet, so that a save under a made-up
// name can never replace a file that was there before.
#pragma once

#include <filesystem>
#include <string>

namespace wavelode {

enum class NewFileResult {
  kCreated,  // an empty file now has the name; it is the caller's to fill or remove
  kExists,   // something already has the name; nothing was changed
  kFailed,   // any other failure, with `reason` set (UTF-8)
};

// Creates `path` as a new empty file, atomically failing if the name is taken.
NewFileResult CreateNewFile(const std::filesystem::path& path, std::string* reason);

}  // namespace wavelode
