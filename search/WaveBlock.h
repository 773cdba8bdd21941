// A 256-byte block seen as eight waves of 32 four-bit samples, and the three
// tests the search applies to it: nibble range, midline crossing, wave-likeness.
#pragma once

#include <array>
#include <cstdint>

namespace wavelode {

constexpr int kBlockSize = 256;
constexpr int kWaveCount = 8;
constexpr int kWaveLength = 32;
// Blocks whose index (ScoreWaveBlock) is this much or more are accepted.
constexpr std::int32_t kAcceptScore = 200;

// Wave w occupies bytes 32*w .. 32*w+31; one sample 0..15 per byte.
using WaveBlock = std::array<std::uint8_t, kBlockSize>;

// True when the byte, read unsigned, lies in 0..15.
constexpr bool IsNibble(std::uint8_t byte) {
  return byte == (byte & 0x0F);
}

// True when each wave has a sample <= 7 and a sample >= 8. Stops at the first
// wave that fails. `block` points at 256 bytes that all passed IsNibble.
bool EveryWaveCrossesMid(const std::uint8_t* block);

// Wave-likeness index of a block whose 256 bytes all passed IsNibble
// (the seen-value table has only 16 entries). May be negative.
std::int32_t ScoreWaveBlock(const std::uint8_t* block);

// The parts the block tests are made of, each on one wave of 32 nibbles, for
// callers that reuse them across overlapping blocks. The index is the sum of
// WavePoints over the eight waves, less kRepeatPenalty for every pair of waves
// that WavesRepeat.
constexpr std::int32_t kRepeatPenalty = 8;
// A sample <= 7 and a sample >= 8.
bool WaveCrossesMid(const std::uint8_t* wave);
// Variety, balance and point symmetry of one wave.
std::int32_t WavePoints(const std::uint8_t* wave);
// The balance part, by the wave's sample total: +4 within 4 of 240, -4
// beyond 10 from it, else 0.
constexpr std::int32_t WaveBalance(int total) {
  const int imbalance = total > 240 ? total - 240 : 240 - total;
  return imbalance > 10 ? -4 : imbalance < 5 ? 4 : 0;
}
// The point symmetry part, over the wave's 16 pairs j, 31 - j.
std::int32_t WaveSymmetry(const std::uint8_t* wave);
// More than 16 of the 32 positions hold the same sample in both waves.
bool WavesRepeat(const std::uint8_t* wave, const std::uint8_t* other);

}  // namespace wavelode
