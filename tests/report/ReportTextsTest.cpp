// The texts the window and the command line share, each pinned exactly: the
// wave line of the list and the refusal of a source that is too large.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "report/SourceRefusal.h"
#include "report/WaveLine.h"

namespace wavelode::test {
namespace {

using Wave = std::array<std::uint8_t, 32>;

Wave Ramp() {
  Wave wave{};
  for (std::size_t i = 0; i < wave.size(); ++i) wave[i] = static_cast<std::uint8_t>(i / 2);
  return wave;
}

Wave Filled(std::uint8_t sample) {
  Wave wave{};
  wave.fill(sample);
  return wave;
}

// Only the low nibble is a sample; a stray high bit must not show as a
// second digit or shift the columns.
Wave WithHighBits() {
  Wave wave = Filled(0x10);
  wave[0] = 0x1A;
  wave[31] = 0xFF;
  return wave;
}

TEST(WaveLine, ListsThe32SamplesAsHexDigits) {
  const struct {
    const char* name;
    int waveNumber;
    Wave samples;
    const char* line;
  } cases[] = {
      {"RampOfWaveOne", 1, Ramp(),
       "No.1: 0 0 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 A A B B C C D D E E F F "},
      {"SilenceOfWaveFive", 5, Filled(0),
       "No.5: 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "},
      {"FullScaleOfWaveEight", 8, Filled(15),
       "No.8: F F F F F F F F F F F F F F F F F F F F F F F F F F F F F F F F "},
      {"HighBitsMasked", 2, WithHighBits(),
       "No.2: A 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 F "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatWaveLine(c.waveNumber, c.samples.data()), c.line);
  }
}

TEST(SourceRefusal, NamesTheLimitInGibAndInBytes) {
  EXPECT_EQ(SourceTooLargeText(),
            "too large: a source must be smaller than 2 GiB (2147483648 bytes)");
}

}  // namespace
}  // namespace wavelode::test
