// The commands' one way to put files on disk: the all-or-none save, with a
// failure said on stderr in the form every command uses.
#pragma once

#include <vector>

#include "cli/Console.h"
#include "export/FileToSave.h"

namespace wavelode {

// Saves every file or none; on failure prints "<path>: cannot write: <why>"
// and returns false.
bool WriteFilesOrSay(const std::vector<FileToSave>& files, Console& console);

}  // namespace wavelode
