// Small input files for the command-line tests, made by code, and the
// in-process search that tells what the command line should report for them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "cli/commandline/CommandLine.h"
#include "search/CandidateTable.h"
#include "tests/support/ScratchDir.h"

namespace wavelode::test {

using Bytes = std::vector<std::uint8_t>;

// The shared scratch folder, with a shorthand for the fixture files.
class TempDir : public ScratchDir {
 public:
  // Writes `bytes` to the file `name` in the directory; returns its path.
  std::filesystem::path Write(const std::string& name, const Bytes& bytes) const;
};

// Empty when the file cannot be read.
Bytes ReadBytes(const std::filesystem::path& path);

// `size` bytes of ordinary data: every byte 16..255, so no block is probed.
Bytes OrdinaryBytes(std::size_t size);

// Eight copies of the ramp 0,0,1,1,...,15,15, wave k rotated left by
// k * `step` samples. Steps 4 and 3 give blocks that score well above 200,
// with different scores.
WaveBlock RotatedRamps(int step);

// Ordinary data of `size` bytes with each block written at its offset.
Bytes WithBlocks(std::size_t size, const std::vector<std::pair<std::size_t, WaveBlock>>& blocks);

// UTF-8 arguments as the program's entry point receives them (UTF-16 on Windows).
std::vector<NativeArg> NativeArgs(const std::vector<std::string>& args);

// The system's reason for a name that is not there: the file itself, or a
// folder on the way to it (one and the same on POSIX).
std::string NoSuchFileText();
std::string NoSuchFolderText();

// What the search finds in `bytes`.
std::unique_ptr<CandidateTable> SearchBytes(const Bytes& bytes);

}  // namespace wavelode::test
