// Listing throughput: the distinct listing (every offset, keep rule, ranking)
// beside the window's list as the baseline, on the same sources, in bytes of
// source walked per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "search/BlockListing.h"

namespace wavelode {
namespace {

using Bytes = std::vector<std::uint8_t>;

// 16 MiB of ordinary bytes with short runs of small values every 4 KiB and a
// set of eight ramps every 256 KiB: most files look like this.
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

// 1 MiB of uniform random nibbles: nearly every offset is accepted. The
// window stops after 3000 of them; the distinct listing walks it all.
Bytes NibbleNoise() {
  std::mt19937 random(3);
  Bytes bytes(1 << 20);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random() % 16);
  return bytes;
}

// 1 MiB of random bytes: read two samples per byte, every offset is probed.
Bytes RandomBytes() {
  std::mt19937 random(4);
  Bytes bytes(1 << 20);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

void List(benchmark::State& state, std::shared_ptr<const Bytes> data, ListingOptions options) {
  MemorySource source(*data);
  std::int64_t walked = 0;
  BlockListing listing;
  for (auto _ : state) {
    listing = ListBlocks(source, options, nullptr);
    benchmark::DoNotOptimize(listing.blocks.data());
    // The window's search ends at its 3000th accepted block: count what it walked.
    walked += listing.stopped ? listing.stoppedAt + 256 : static_cast<std::int64_t>(data->size());
  }
  state.SetBytesProcessed(walked);
  state.counters["accepted"] = static_cast<double>(listing.accepted);
  state.counters["listed"] = static_cast<double>(listing.blocks.size());
}

ListingOptions Mode(ListingMode mode, WaveLayout layout = WaveLayout::kByte) {
  ListingOptions options;
  options.mode = mode;
  options.layout = layout;
  return options;
}

}  // namespace
}  // namespace wavelode

int main(int argc, char** argv) {
  using namespace wavelode;
  const auto ordinary = std::make_shared<const Bytes>(OrdinaryWithWaves());
  const auto noise = std::make_shared<const Bytes>(NibbleNoise());
  const auto random = std::make_shared<const Bytes>(RandomBytes());
  const struct {
    const char* name;
    std::shared_ptr<const Bytes> data;
    ListingOptions options;
  } runs[] = {
      {"Window/OrdinaryWithWaves16MiB", ordinary, Mode(ListingMode::kWindow)},
      {"Distinct/OrdinaryWithWaves16MiB", ordinary, Mode(ListingMode::kDistinct)},
      {"Window/NibbleNoise1MiB", noise, Mode(ListingMode::kWindow)},
      {"Distinct/NibbleNoise1MiB", noise, Mode(ListingMode::kDistinct)},
      {"Distinct/PackedHi/RandomBytes1MiB", random,
       Mode(ListingMode::kDistinct, WaveLayout::kPackedHighFirst)},
  };
  for (const auto& run : runs) {
    benchmark::RegisterBenchmark(run.name, List, run.data, run.options)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
