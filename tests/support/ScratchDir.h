// A private folder under the system's temporary folder for one test, with
// the small file helpers the file tests share. Everything in it is removed
// when the test ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wavelode::test {

class ScratchDir {
 public:
  ScratchDir();   // world-traversable, so that a child running as nobody gets in
  ~ScratchDir();  // restores write permission where a test took it away, then removes
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
// nullopt unless `path` is a regular file that can be read.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path);
// Names in `folder` as UTF-8, sorted; empty when the folder does not exist.
std::vector<std::string> ListNames(const std::filesystem::path& folder);

}  // namespace wavelode::test
