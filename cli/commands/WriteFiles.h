// The commands' one way to put files on disk: the all-or-none save, with a
// failure said on stderr in the form every command uses.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "base/FileToSave.h"
#include "cli/terminal/Console.h"

namespace wavelode {

// From here on an interrupt lets the save in progress finish or roll back;
// RunCli then ends the program with the interrupt's status.
void BeginWriting();

// What a save that waits for another process writing the same set says.
std::function<void()> SayWaiting(const std::filesystem::path& first, Console& console);

// Saves every file or none; on failure prints "<path>: cannot write: <why>"
// (nothing for an interrupt, which RunCli reports) and returns false.
bool WriteFilesOrSay(const std::vector<FileToSave>& files, Console& console);

}  // namespace wavelode
