// Claims a file name that nobody uses yet, so that a save under a made-up
// name can never replace a file that was there before.
#pragma once

#include <filesystem>

#include "files/FileResult.h"

namespace wavelode {

// Creates `path` as a new empty file, atomically failing if the name is taken.
// ok: an empty file now has the name; it is the caller's to fill or remove.
// kExists: something already has the name; nothing was changed.
// kNameTooLong: the file system takes no name that long; nothing was changed.
// kCannotWrite: any other failure, with the system's reason.
FileResult CreateNewFile(const std::filesystem::path& path);

}  // namespace wavelode
