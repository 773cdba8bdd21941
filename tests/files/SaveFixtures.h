// What the tests of the save write: one candidate, saved as the front ends
// save it (they turn it into a file's bytes, the file layer puts them on
// disk), and sets of numbered files made by code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "export/FileBytes.h"
#include "export/SaveFormat.h"
#include "files/SaveFile.h"
#include "search/CandidateTable.h"

namespace wavelode::test {

inline FileResult SaveCandidate(const std::filesystem::path& path, const Candidate& candidate,
                                SaveFormat format) {
  return SaveFiles({FileToSave{path, FileBytes(candidate, format)}});
}

// Files w-1.fuw, w-2.fuw, ... in `folder`, of the given sizes, file i filled
// with the byte i.
inline std::vector<FileToSave> NumberedFiles(const std::filesystem::path& folder,
                                             const std::vector<std::size_t>& sizes) {
  std::vector<FileToSave> files;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    files.push_back({folder / ("w-" + std::to_string(i + 1) + ".fuw"),
                     std::vector<std::uint8_t>(sizes[i], static_cast<std::uint8_t>(i + 1))});
  }
  return files;
}

}  // namespace wavelode::test
