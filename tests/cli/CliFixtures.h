// Small input files for the command-line tests, made by code, and the
// in-process search that tells what the command line should report for them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "search/CandidateTable.h"

namespace wavelode::test {

using Bytes = std::vector<std::uint8_t>;

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  // Writes `bytes` to the file `name` in the directory; returns its path.
  std::filesystem::path Write(const std::string& name, const Bytes& bytes) const;

 private:
  std::filesystem::path path_;
};

Bytes ReadBytes(const std::filesystem::path& path);

// `size` bytes of ordinary data: every byte 16..255, so no block is probed.
Bytes OrdinaryBytes(std::size_t size);

// Eight copies of the ramp 0,0,1,1,...,15,15, wave k rotated left by
// k * `step` samples. Steps 4 and 3 give blocks that score well above 200,
// with different scores.
WaveBlock RotatedRamps(int step);

// Ordinary data of `size` bytes with each block written at its offset.
Bytes WithBlocks(std::size_t size, const std::vector<std::pair<std::size_t, WaveBlock>>& blocks);

// What the search finds in `bytes`.
std::unique_ptr<CandidateTable> SearchBytes(const Bytes& bytes);

}  // namespace wavelode::test
