// The three block tests: crossing test and wave-likeness index, read straight
// from the 256 bytes of a probed block (the nibble test is inline in the header).
#include "search/WaveBlock.h"

#include <cstring>

namespace wavelode {
namespace {

constexpr int kRepeatLimit = 16;  // more equal positions than this make two waves copies
constexpr int kSymmetricPairSum =
    15;  // s[j] + s[31 - j] of a wave symmetric about its centre point

constexpr std::uint64_t EveryByte(std::uint8_t value) {
  return 0x0101010101010101ull * value;
}

// Points for one pair of samples j and 31 - j, indexed by their sum 0..30.
constexpr int SymmetryPoints(int pairSum) {
  const int distance =
      pairSum > kSymmetricPairSum ? pairSum - kSymmetricPairSum : kSymmetricPairSum - pairSum;
  switch (distance) {
    case 0:
      return 4;
    case 1:
      return 2;
    case 2:
      return 1;
    case 13:
      return -1;
    case 14:
      return -2;
    case 15:
      return -4;
    default:
      return 0;
  }
}

// Pair sums of nibbles are 0..30; the 32nd entry lets a mask bound the index.
struct SymmetryTable {
  int points[32];
  constexpr SymmetryTable() : points() {
    for (int sum = 0; sum < 32; ++sum) points[sum] = SymmetryPoints(sum);
  }
};
constexpr SymmetryTable kSymmetry;

// Eight samples at once; memcpy keeps unaligned loads well defined.
inline std::uint64_t Load8(const std::uint8_t* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Positions 0..31 at which two waves hold the same byte. Each XOR byte is zero
// exactly where they agree; the mask sets bit 7 of every zero byte without
// carries between bytes, so it holds for any byte values. The four words' flags
// are added lane by lane (at most 4 per lane) and the lanes summed by one
// multiply: no popcount instruction needed on any target.
int EqualPositions(const std::uint8_t* a, const std::uint8_t* b) {
  constexpr std::uint64_t kLow7 = EveryByte(0x7F);
  std::uint64_t lanes = 0;
  for (int k = 0; k < kWaveLength; k += 8) {
    const std::uint64_t diff = Load8(a + k) ^ Load8(b + k);
    lanes += (~(((diff & kLow7) + kLow7) | diff | kLow7)) >> 7;
  }
  return static_cast<int>((lanes * EveryByte(1)) >> 56);
}

// Set bits of a 16-bit mask, by pairs, nibbles and bytes.
int CountLevels(unsigned mask) {
  mask = mask - ((mask >> 1) & 0x5555u);
  mask = (mask & 0x3333u) + ((mask >> 2) & 0x3333u);
  mask = (mask + (mask >> 4)) & 0x0F0Fu;
  return static_cast<int>((mask + (mask >> 8)) & 0x1Fu);
}

}  // namespace

std::int32_t WavePoints(const std::uint8_t* wave) {
  // Variety: a 16-entry seen table as one bit per level. The mask keeps the
  // shift defined should a caller break the nibble precondition.
  unsigned seen = 0;
  int total = 0;
  for (int j = 0; j < kWaveLength; ++j) {
    seen |= 1u << (wave[j] & 0x0F);
    total += wave[j];
  }
  return 2 * CountLevels(seen) + WaveBalance(total) + WaveSymmetry(wave);
}

std::int32_t WaveSymmetry(const std::uint8_t* wave) {
  std::int32_t points = 0;
  for (int j = 0; j < kWaveLength / 2; ++j) {
    points += kSymmetry.points[(wave[j] + wave[kWaveLength - 1 - j]) & 0x1F];
  }
  return points;
}

bool WavesRepeat(const std::uint8_t* wave, const std::uint8_t* other) {
  return EqualPositions(wave, other) > kRepeatLimit;
}

bool WaveCrossesMid(const std::uint8_t* wave) {
  // Bit 3 of a nibble is set exactly for samples >= 8: a wave crosses when
  // some sample has it (OR) and some sample lacks it (AND).
  constexpr std::uint64_t kHighHalf = EveryByte(0x08);
  const std::uint64_t q0 = Load8(wave), q1 = Load8(wave + 8), q2 = Load8(wave + 16),
                      q3 = Load8(wave + 24);
  const std::uint64_t anyHigh = (q0 | q1 | q2 | q3) & kHighHalf;
  const std::uint64_t allHigh = (q0 & q1 & q2 & q3) & kHighHalf;
  return anyHigh != 0 && allHigh != kHighHalf;
}

bool EveryWaveCrossesMid(const std::uint8_t* block) {
  for (int w = 0; w < kWaveCount; ++w) {
    if (!WaveCrossesMid(block + w * kWaveLength)) return false;
  }
  return true;
}

std::int32_t ScoreWaveBlock(const std::uint8_t* block) {
  std::int32_t score = 0;
  for (int w = 0; w < kWaveCount; ++w) {
    const std::uint8_t* wave = block + w * kWaveLength;
    score += WavePoints(wave);
    // Each unordered pair of waves is judged once, from its earlier wave.
    for (int v = w + 1; v < kWaveCount; ++v) {
      if (WavesRepeat(wave, block + v * kWaveLength)) score -= kRepeatPenalty;
    }
  }
  return score;
}

}  // namespace wavelode
