// Builders for the small waves, blocks and byte runs the search tests are made of.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "search/WaveBlock.h"

namespace wavelode::test {

using Wave = std::array<std::uint8_t, kWaveLength>;

// 0, 0, 1, 1, ..., 15, 15: distinct levels, balanced and point-symmetric.
inline Wave Ramp() {
  Wave wave{};
  for (int j = 0; j < kWaveLength; ++j) wave[j] = static_cast<std::uint8_t>(j / 2);
  return wave;
}

// first, second, first, second, ...
inline Wave Alternating(std::uint8_t first, std::uint8_t second) {
  Wave wave{};
  for (int j = 0; j < kWaveLength; ++j) wave[j] = j % 2 == 0 ? first : second;
  return wave;
}

// Thirty-one copies of `level` followed by `last`.
inline Wave FlatThen(std::uint8_t level, std::uint8_t last) {
  Wave wave{};
  wave.fill(level);
  wave[kWaveLength - 1] = last;
  return wave;
}

inline Wave WithSample(Wave wave, int j, std::uint8_t value) {
  wave[j] = value;
  return wave;
}

inline Wave RotatedLeft(const Wave& wave, int by) {
  Wave rotated{};
  for (int j = 0; j < kWaveLength; ++j) rotated[j] = wave[(j + by) % kWaveLength];
  return rotated;
}

// Waves 0..7 from the list, in order.
inline WaveBlock BlockOf(std::initializer_list<Wave> waves) {
  WaveBlock block{};
  int w = 0;
  for (const Wave& wave : waves) {
    for (int j = 0; j < kWaveLength; ++j) block[w * kWaveLength + j] = wave[j];
    ++w;
  }
  return block;
}

inline WaveBlock EightCopies(const Wave& wave) {
  return BlockOf({wave, wave, wave, wave, wave, wave, wave, wave});
}

// Ramp with its last sample set to 14, an alternating wave, a mostly-zero wave
// and five copies of a mostly-eight wave: 98 + 72 - 60 + 5 * 34 - 10 * 8 = 200.
// With last sample 13 the ramp earns 97 and the block 199.
inline WaveBlock BlockScoring(int score) {
  const Wave ramp = WithSample(Ramp(), kWaveLength - 1, score == 200 ? 14 : 13);
  const Wave eights = FlatThen(8, 7);
  return BlockOf({ramp, Alternating(7, 8), FlatThen(0, 8), eights, eights, eights, eights, eights});
}

inline std::vector<std::uint8_t> Bytes(const WaveBlock& block) {
  return std::vector<std::uint8_t>(block.begin(), block.end());
}

// `length` bytes of 7, 8, 7, 8, ...: every whole block in it crosses the
// midline and scores 352, whichever phase it starts on.
inline std::vector<std::uint8_t> AlternatingRun(std::size_t length) {
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t k = 0; k < length; ++k) bytes[k] = k % 2 == 0 ? 7 : 8;
  return bytes;
}

// `wave` over and over, cut to `length` bytes.
inline std::vector<std::uint8_t> Repeated(const Wave& wave, std::size_t length) {
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t k = 0; k < length; ++k) bytes[k] = wave[k % kWaveLength];
  return bytes;
}

}  // namespace wavelode::test
