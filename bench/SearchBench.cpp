// Search throughput on three kinds of source, the windowed driver and the plain
// offset-by-offset reference side by side, in bytes of source per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "files/SourceFile.h"
#include "search/WaveSearch.h"
#include "tests/search/ReferenceSearch.h"

namespace wavelode {
namespace {

using Bytes = std::vector<std::uint8_t>;
using SearchFunction = SearchOutcome (*)(ByteSource&, CandidateTable&, SearchProgress*);

// Counts the blocks that crossed the midline, as a front end would show them.
class CountingProgress : public SearchProgress {
 public:
  void ShowPosition(std::int32_t position) override {
    ++shown;
    last = position;
  }
  std::int64_t shown = 0;
  std::int32_t last = 0;
};

// 16 MiB of ordinary bytes (16..255) as in most files, with short runs of
// small values every few KiB and a set of eight ramps every 256 KiB.
Bytes OrdinaryWithWaves() {
  std::mt19937 random(1);
  Bytes bytes(16 << 20);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(16 + random() % 240);
  for (std::size_t at = 0; at + 4096 <= bytes.size(); at += 4096) {
    const std::size_t run = 1 + random() % 64;
    for (std::size_t k = 0; k < run; ++k) bytes[at + k] = static_cast<std::uint8_t>(random() % 16);
  }
  for (std::size_t at = 100000; at + 256 <= bytes.size(); at += 256 << 10) {
    for (std::size_t k = 0; k < 256; ++k) bytes[at + k] = static_cast<std::uint8_t>((k % 32) / 2);
  }
  return bytes;
}

// 1 MiB of nibbles from {0, 1, 2, 8}: every offset is probed, nearly every
// block crosses the midline and is scored, and none is accepted, so the walk
// never stops early. The worst case per byte.
Bytes NibbleNoiseNeverAccepted() {
  std::mt19937 random(2);
  const std::uint8_t levels[] = {0, 1, 2, 8};
  Bytes bytes(1 << 20);
  for (auto& byte : bytes) byte = levels[random() % 4];
  return bytes;
}

// Uniform random nibbles: most blocks score about 270, so nearly every offset
// is accepted and ranked until the table holds 3000.
Bytes DenseCandidates() {
  std::mt19937 random(3);
  Bytes bytes(64 << 10);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random() % 16);
  return bytes;
}

void Search(benchmark::State& state, SearchFunction search, ByteSource& source,
            const Bytes& data) {
  auto table = std::make_unique<CandidateTable>();
  CountingProgress progress;
  std::int64_t walked = 0;
  for (auto _ : state) {
    progress.shown = 0;
    benchmark::DoNotOptimize(search(source, *table, &progress));
    // A search that fills the table stops at the block it shows last: count
    // only what it walked.
    const bool filled = table->entries[kCandidateCapacity - 1].score != 0;
    walked += filled ? progress.last + 256 : static_cast<std::int64_t>(data.size());
  }
  state.SetBytesProcessed(walked);
  state.counters["shown"] = static_cast<double>(progress.shown);
  state.counters["found"] = table->count;
}

void SearchMemory(benchmark::State& state, SearchFunction search,
                  std::shared_ptr<const Bytes> data) {
  MemorySource source(*data);
  Search(state, search, source, *data);
}

// Through the real file reader (from the page cache): what the block-per-offset
// reads cost in system calls.
void SearchFile(benchmark::State& state, SearchFunction search, std::shared_ptr<const Bytes> data,
                std::filesystem::path path) {
  SourceFile source;
  std::string reason;
  if (source.Open(path, &reason) != SourceError::kNone) {
    state.SkipWithError(("cannot open " + path.string() + ": " + reason).c_str());
    return;
  }
  Search(state, search, source, *data);
}

// Removes the benchmark's source files however main returns.
class ScratchFiles {
 public:
  ~ScratchFiles() {
    std::error_code ignored;
    for (const auto& path : paths_) std::filesystem::remove(path, ignored);
  }
  std::filesystem::path Write(const std::string& name, const Bytes& bytes) {
    auto path = std::filesystem::temp_directory_path() / ("wavelode-bench-" + name + ".bin");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    paths_.push_back(path);
    return path;
  }

 private:
  std::vector<std::filesystem::path> paths_;
};

}  // namespace
}  // namespace wavelode

int main(int argc, char** argv) {
  using namespace wavelode;
  const std::pair<std::string, std::shared_ptr<const Bytes>> inputs[] = {
      {"OrdinaryWithWaves16MiB", std::make_shared<const Bytes>(OrdinaryWithWaves())},
      {"NibbleNoise1MiB", std::make_shared<const Bytes>(NibbleNoiseNeverAccepted())},
      {"DenseCandidates", std::make_shared<const Bytes>(DenseCandidates())},
  };
  ScratchFiles files;
  for (const auto& [name, data] : inputs) {
    benchmark::RegisterBenchmark(("Windowed/" + name).c_str(), SearchMemory, SearchWaves, data)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Reference/" + name).c_str(), SearchMemory,
                                 reference::SearchWaves, data)
        ->Unit(benchmark::kMillisecond);
  }
  for (const auto& [name, data] : inputs) {
    const auto path = files.Write(name, *data);
    benchmark::RegisterBenchmark(("Windowed/File/" + name).c_str(), SearchFile, SearchWaves, data,
                                 path)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Reference/File/" + name).c_str(), SearchFile,
                                 reference::SearchWaves, data, path)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
