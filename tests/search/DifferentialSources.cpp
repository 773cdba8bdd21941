// The differential sources: random bytes of chosen densities, patchworks of
// wave-like runs and ordinary data, seams of the windowed reads, and sources
// whose measured size disagrees with their bytes.
#include "tests/search/DifferentialSources.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <utility>

#include "tests/search/TestSources.h"
#include "tests/search/TestWaves.h"

namespace wavelode::test {
namespace {

using ByteVector = std::vector<std::uint8_t>;

// One read covers 64 KiB of offsets plus a block's worth of overlap; sizes
// near its multiples put blocks, skips and short reads on the seams.
constexpr std::size_t kSeam = 65536 + 255;

// Byte k is drawn from `levels`, except that with probability `outOfRange`
// it is an ordinary byte 16..255.
ByteVector RandomBytes(std::uint32_t seed, std::size_t size, int levels, double outOfRange) {
  std::mt19937 random(seed);
  const auto threshold = static_cast<std::uint32_t>(outOfRange * 4294967295.0);
  ByteVector bytes(size);
  for (auto& byte : bytes) {
    byte = random() < threshold ? static_cast<std::uint8_t>(16 + random() % 240)
                                : static_cast<std::uint8_t>(random() % levels);
  }
  return bytes;
}

// Levels 0..7 with a rare 8..15: nibble runs that are probed at every offset
// but seldom cross the midline, so acceptances stay far below the cap.
ByteVector MostlyLow(std::uint32_t seed, std::size_t size, double high, double outOfRange) {
  ByteVector bytes = RandomBytes(seed, size, 8, outOfRange);
  std::mt19937 random(seed ^ 0x5EEDu);
  const auto threshold = static_cast<std::uint32_t>(high * 4294967295.0);
  for (auto& byte : bytes) {
    if (byte < 8 && random() < threshold) byte = static_cast<std::uint8_t>(8 + random() % 8);
  }
  return bytes;
}

// Stretches of wave-like runs, ramps, noise, flat low runs and ordinary bytes,
// with random lengths: acceptances, ties and skips of every size. Each kind
// after the first three is drawn `quietWeight` times as often, which thins
// out the acceptances so that a search can get past the first read.
ByteVector Patchwork(std::uint32_t seed, std::size_t size, int quietWeight = 1) {
  std::mt19937 random(seed);
  ByteVector bytes;
  while (bytes.size() < size) {
    const std::size_t length = 1 + random() % 600;
    const int draw = static_cast<int>(random() % (3 + 2 * quietWeight));
    const int kind = draw < 3 ? draw : 3 + (draw - 3) / quietWeight;
    for (std::size_t k = 0; k < length; ++k) {
      switch (kind) {
        case 0:
          bytes.push_back(k % 2 == 0 ? 7 : 8);
          break;
        case 1:
          bytes.push_back(static_cast<std::uint8_t>((k / 2) % 16));
          break;
        case 2:
          bytes.push_back(static_cast<std::uint8_t>(random() % 16));
          break;
        case 3:
          bytes.push_back(static_cast<std::uint8_t>(random() % 4));
          break;
        default:
          bytes.push_back(static_cast<std::uint8_t>(16 + random() % 240));
          break;
      }
    }
  }
  bytes.resize(size);
  return bytes;
}

// Runs of nibbles a little shorter and longer than a block, each holding an
// accepted block from its start, between ordinary bytes and short runs of
// nibbles, at every alignment: the walk looks at only some of the bytes
// between runs and must find each run that holds a whole block.
ByteVector RunsNearBlockLength(std::uint32_t seed, std::size_t size) {
  std::mt19937 random(seed);
  const ByteVector accepted = Bytes(BlockScoring(200));
  const std::size_t lengths[] = {255, 256, 257, 263, 288, 289, 300, 511};
  ByteVector bytes;
  while (bytes.size() < size) {
    const std::size_t gap = 1 + random() % 70;
    for (std::size_t k = 0; k < gap; ++k)
      bytes.push_back(static_cast<std::uint8_t>(16 + random() % 240));
    if (random() % 3 == 0) {
      // A short run of nibbles that only looks like the start of a long one.
      const std::size_t length = 32 + random() % 224;
      for (std::size_t k = 0; k < length; ++k)
        bytes.push_back(static_cast<std::uint8_t>(random() % 16));
      continue;
    }
    const std::size_t length = lengths[random() % std::size(lengths)];
    for (std::size_t k = 0; k < length; ++k)
      bytes.push_back(k < accepted.size() ? accepted[k] : static_cast<std::uint8_t>(random() % 16));
  }
  bytes.resize(size);
  return bytes;
}

ByteVector WithByteAt(ByteVector bytes, std::size_t at, std::uint8_t value) {
  bytes.at(at) = value;
  return bytes;
}

// A case's bytes, drawn on first use and kept: a test walks one source in
// dozens of layouts, and drawing the random bytes again for each walk took
// a large share of its time.
std::function<ByteVector()> Kept(std::function<ByteVector()> draw) {
  auto kept = std::make_shared<std::optional<ByteVector>>();
  return [draw = std::move(draw), kept] {
    if (!*kept) *kept = draw();
    return **kept;
  };
}

std::function<std::unique_ptr<ByteSource>()> InMemory(std::function<ByteVector()> bytes) {
  return [bytes = Kept(std::move(bytes))] { return std::make_unique<MemorySource>(bytes()); };
}

std::function<std::unique_ptr<ByteSource>()> Shrunk(std::function<ByteVector()> bytes,
                                                    std::int64_t measured) {
  return [bytes = Kept(std::move(bytes)), measured] {
    return std::make_unique<MisreportingSource>(bytes(), measured);
  };
}

}  // namespace

std::vector<DifferentialCase> DifferentialSources() {
  std::vector<DifferentialCase> cases;
  auto add = [&](std::string name, std::function<std::unique_ptr<ByteSource>()> make) {
    cases.push_back({std::move(name), std::move(make)});
  };

  for (std::size_t size : {0u, 1u, 255u, 256u, 257u, 511u, 4096u}) {
    add("RandomNibbles" + std::to_string(size),
        InMemory([size] { return RandomBytes(size + 1, size, 16, 0.0); }));
  }
  // Far more than 3000 acceptances: the stop and the cut to 99.
  add("RandomNibblesPastCapacity", InMemory([] { return RandomBytes(7, 40000, 16, 0.0); }));
  add("AlternatingPastCapacity", InMemory([] { return test::AlternatingRun(9000); }));

  const std::pair<const char*, double> densities[] = {
      {"Rare", 0.0005}, {"Sparse", 0.004}, {"Dense", 0.03}, {"Mostly", 0.5}};
  std::uint32_t seed = 100;
  for (const auto& [label, density] : densities) {
    add(std::string("Sprinkled") + label,
        InMemory([seed, density = density] { return RandomBytes(seed, 30000, 16, density); }));
    add(std::string("MostlyLowSprinkled") + label, InMemory([seed, density = density] {
          return MostlyLow(seed, 3 * kSeam, 0.02, density / 10);
        }));
    ++seed;
  }

  for (long delta : {-300L, -2L, -1L, 0L, 1L, 2L, 300L}) {
    const std::size_t size = kSeam + delta;
    const std::string suffix = (delta < 0 ? "Minus" : "Plus") + std::to_string(std::labs(delta));
    add("MostlyLowAtSeam" + suffix,
        InMemory([size] { return MostlyLow(static_cast<std::uint32_t>(size), size, 0.03, 0.0); }));
    add("PatchworkAtSecondSeam" + suffix,
        InMemory([size] { return Patchwork(static_cast<std::uint32_t>(size), size + 65536, 30); }));
  }
  // An out-of-range byte right at, before and after the end of the first read.
  for (std::size_t at : {kSeam - 256, kSeam - 2, kSeam - 1, kSeam, kSeam + 1}) {
    add("OutOfRangeByteAt" + std::to_string(at),
        InMemory([at] { return WithByteAt(MostlyLow(3, kSeam + 3000, 0.05, 0.0), at, 0xC3); }));
  }
  for (std::uint32_t s = 1; s <= 3; ++s) {
    add("RunsNearBlockLength" + std::to_string(s),
        InMemory([s] { return RunsNearBlockLength(s, 2 * kSeam); }));
  }
  for (std::uint32_t s = 1; s <= 6; ++s) {
    add("Patchwork" + std::to_string(s), InMemory([s] { return Patchwork(s, 150000); }));
  }

  // Files that shrank after being measured: reads come back short early.
  add("ShrunkMidWindow", Shrunk([] { return MostlyLow(11, 40000, 0.05, 0.0); }, 200000));
  add("ShrunkPastFirstWindow", Shrunk([] { return MostlyLow(12, kSeam + 77, 0.05, 0.0); }, 400000));
  add("ShrunkToLessThanABlock", Shrunk([] { return RandomBytes(13, 100, 16, 0.0); }, 5000));
  add("ShrunkPatchwork", Shrunk([] { return Patchwork(14, 100000, 12); }, 1 << 20));
  // Measured sizes whose low 32 bits say something else.
  add("MeasuredLowBitsSmall",
      Shrunk([] { return MostlyLow(15, 5000, 0.05, 0.0); }, (std::int64_t{1} << 32) + 3000));
  add("MeasuredLowBitsNegative",
      Shrunk([] { return RandomBytes(16, 5000, 16, 0.0); }, (std::int64_t{1} << 31) + 3000));
  add("MeasuredSmallerThanData", Shrunk([] { return Patchwork(17, 50000); }, 20000));
  return cases;
}

}  // namespace wavelode::test
