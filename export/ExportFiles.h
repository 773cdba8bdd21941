// What an export writes: the bytes of every file, with their names, ready for
// the all-or-none save.
#pragma once

#include <filesystem>
#include <vector>

#include "export/ExportFormat.h"
#include "base/FileToSave.h"
#include "search/CandidateTable.h"

namespace wavelode {

// True for the formats that hold one wave per file (fuw, dmw).
bool IsOneFilePerWave(ExportFormat format);

// The files of `candidate` as `format` for the output name `output`: that
// one file, or for a one-wave-per-file format the eight files
// "<stem>-1.<ext>" .. "<stem>-8.<ext>" beside it, where <stem> is the name
// without its extension.
std::vector<FileToSave> ExportFiles(const Candidate& candidate, ExportFormat format,
                                    const std::filesystem::path& output);

}  // namespace wavelode
