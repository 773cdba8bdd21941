// Fixture files and the reference search for the command-line tests.
#include "tests/cli/CliFixtures.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

#include <algorithm>

#include "files/SystemErrorText.h"
#include "search/ByteSource.h"
#include "search/WaveSearch.h"

namespace wavelode::test {

// Makes the command-line tests' input from code and works out what a search finds in it.
// WithBlocks lays wave blocks, such as those of RotatedRamps, over the filler of OrdinaryBytes;
// TempDir::Write puts the bytes on disk for the program, and SearchBytes searches the same bytes
// in memory.
std::filesystem::path TempDir::Write(const std::string& name, const Bytes& bytes) const {
  const std::filesystem::path path = Path() / name;
  WriteBytes(path, bytes);
  return path;
}

Bytes ReadBytes(const std::filesystem::path& path) {
  return ReadFileBytes(path).value_or(Bytes());
}

Bytes OrdinaryBytes(std::size_t size) {
  Bytes bytes(size);
  std::uint32_t state = 12345;
  for (auto& byte : bytes) {
    // The seed is fixed and the 32-bit product wraps, so every run gets the same bytes.
    state = state * 1103515245u + 12345u;
    // The remainder is 0..239, so the sum is 16..255 and fits a byte.
    byte = static_cast<std::uint8_t>(16 + (state >> 16) % 240);
  }
  return bytes;
}

WaveBlock RotatedRamps(int step) {
  WaveBlock block{};
  for (int w = 0; w < kWaveCount; ++w) {
    for (int j = 0; j < kWaveLength; ++j) {
      // With step 4, wave 1 starts at 4 / 2 = 2 and wraps to 0 at j = 28.
      block[w * kWaveLength + j] = static_cast<std::uint8_t>(((j + w * step) % kWaveLength) / 2);
    }
  }
  return block;
}

Bytes WithBlocks(std::size_t size, const std::vector<std::pair<std::size_t, WaveBlock>>& blocks) {
  Bytes bytes = OrdinaryBytes(size);
  for (const auto& [offset, block] : blocks) {
    // The caller must keep offset + 256 within `size`; where blocks overlap, the later one wins.
    std::copy(block.begin(), block.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  return bytes;
}

std::vector<NativeArg> NativeArgs(const std::vector<std::string>& args) {
  std::vector<NativeArg> native;
  for (const std::string& arg : args) native.push_back(std::filesystem::u8path(arg).native());
  return native;
}

std::string NoSuchFileText() {
#ifdef _WIN32
  return SystemErrorText(ERROR_FILE_NOT_FOUND);
#else
  return SystemErrorText(ENOENT);
#endif
}

std::string NoSuchFolderText() {
#ifdef _WIN32
  return SystemErrorText(ERROR_PATH_NOT_FOUND);
#else
  return SystemErrorText(ENOENT);
#endif
}

std::unique_ptr<CandidateTable> SearchBytes(const Bytes& bytes) {
  auto table = std::make_unique<CandidateTable>();
  MemorySource source(bytes);
  SearchWaves(source, *table, nullptr);
  return table;
}

}  // namespace wavelode::test
