// The tracker, synth and WAV writers: each file's bytes for a known set
// against its layout, written out here as literal bytes (magics, sizes, chunk
// order and padding), then every sample against the level mapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "export/AuditionWriter.h"
#include "export/ByteSink.h"
#include "export/DmwWriter.h"
#include "export/FuwWriter.h"
#include "export/RiffWave.h"
#include "export/WavWriter.h"
#include "export/WtWriter.h"
#include "tests/support/TestCandidates.h"

namespace wavelode::test {
namespace {

// "52 49 46 46 'WAVE'" style: hex bytes and quoted ASCII, spaces between.
std::vector<std::uint8_t> Layout(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
    } else if (text[i] == '\'') {
      const std::size_t end = text.find('\'', i + 1);
      bytes.insert(bytes.end(), text.begin() + static_cast<long>(i + 1),
                   text.begin() + static_cast<long>(end));
      i = end + 1;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
      i += 2;
    }
  }
  return bytes;
}

std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
         std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

float F32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  const std::uint32_t bits = U32At(bytes, at);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::int16_t I16At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8);
}

enum class Encoding { kByte, kInt32, kFloat32, kPcm16 };

struct WriterCase {
  const char* name;
  std::function<bool(const Candidate&, ByteSink&)> write;
  std::size_t size;
  std::string header;  // the whole file up to the first sample
  Encoding encoding;
  int waves;  // how many waves the file holds, from wave 1
  int hold;   // output samples per level
};

const Candidate kSet = DistinctWavesCandidate();  // level (j + 3w) % 16

const std::string kClmText = "'<!>2048 01000000 wavetable (www.xferrecords.com)'";

const WriterCase kWriters[] = {
    {"fuw (wave 3)",
     [](const Candidate& c, ByteSink& s) { return WriteFuw(c.samples.data() + 64, s); },
     kFuwFileSize,
     "'-Furnace waveta-' 85 00 00 00 'WAVE' 8D 00 00 00  00  20 00 00 00  00 00 00 00  0F 00 00 00",
     Encoding::kInt32, 1, 1},
    {"dmw (wave 3)",
     [](const Candidate& c, ByteSink& s) { return WriteDmw(c.samples.data() + 64, s); },
     kDmwFileSize, "20 00 00 00  0F", Encoding::kByte, 1, 1},
    {"wt", WriteWt, kWtFileSize, "'vawt' 20 00 00 00  08 00  00 00", Encoding::kFloat32, 8, 1},
    {"wav", WriteWav, kWavFileSize,
     "'RIFF' 42 04 00 00 'WAVE'"
     " 'fmt ' 12 00 00 00  03 00 01 00 44 AC 00 00 10 B1 02 00 04 00 20 00 00 00"
     " 'srge' 08 00 00 00  01 00 00 00 20 00 00 00"
     " 'fact' 04 00 00 00  00 01 00 00"
     " 'data' 00 04 00 00",
     Encoding::kFloat32, 8, 1},
    {"wav2048", WriteWav2048, kWav2048FileSize,
     "'RIFF' 6A 00 01 00 'WAVE'"
     " 'fmt ' 12 00 00 00  03 00 01 00 44 AC 00 00 10 B1 02 00 04 00 20 00 00 00"
     " 'clm ' 30 00 00 00 " +
         kClmText + " 'fact' 04 00 00 00  00 40 00 00 'data' 00 00 01 00",
     Encoding::kFloat32, 8, 64},
    // At 44100 / 32 Hz every output sample is the next step of the wave, so
    // the audition holds each wave's levels once, in order, faded over its
    // first and last 8 samples.
    {"audition",
     [](const Candidate& c, ByteSink& s) {
       return WriteAudition(c, 44100.0 / 32, 32.0 / 44100, s);
     },
     44 + 8 * 32 * 2,
     "'RIFF' 24 02 00 00 'WAVE'"
     " 'fmt ' 10 00 00 00  01 00 01 00 44 AC 00 00 88 58 01 00 02 00 10 00"
     " 'data' 00 02 00 00",
     Encoding::kPcm16, 8, 1},
};

TEST(WaveWriters, BytesFollowTheLayoutAndEverySampleTheMapping) {
  for (const WriterCase& c : kWriters) {
    SCOPED_TRACE(c.name);
    MemorySink sink;
    ASSERT_TRUE(c.write(kSet, sink));
    const std::vector<std::uint8_t>& bytes = sink.Bytes();
    const std::vector<std::uint8_t> header = Layout(c.header);
    ASSERT_EQ(bytes.size(), c.size);
    ASSERT_GE(bytes.size(), header.size());
    EXPECT_EQ(
        std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(header.size())),
        header);

    const int first_wave = c.waves == 1 ? 2 : 0;  // the one-wave writers were given wave 3
    std::size_t at = header.size();
    for (int w = first_wave; w < first_wave + c.waves; ++w) {
      for (int j = 0; j < kWaveLength; ++j) {
        const int level = kSet.samples[static_cast<std::size_t>(kWaveLength * w + j)];
        const double unit = (level - 7.5) / 7.5;
        for (int k = 0; k < c.hold; ++k) {
          SCOPED_TRACE("wave " + std::to_string(w + 1) + " sample " + std::to_string(j));
          switch (c.encoding) {
            case Encoding::kByte:
              ASSERT_EQ(bytes[at], level);
              at += 1;
              break;
            case Encoding::kInt32:
              ASSERT_EQ(U32At(bytes, at), static_cast<std::uint32_t>(level));
              at += 4;
              break;
            case Encoding::kFloat32:
              ASSERT_FLOAT_EQ(F32At(bytes, at), static_cast<float>(unit));
              at += 4;
              break;
            case Encoding::kPcm16: {
              const long full = std::lround(unit * 32767);
              const int n = j * c.hold + k;
              const int edge = std::min(n, kWaveLength * c.hold - 1 - n);
              const int fade = kWaveLength * c.hold / 4;
              ASSERT_EQ(I16At(bytes, at),
                        edge >= fade ? full : std::lround(full * edge / double(fade)));
              at += 2;
              break;
            }
          }
        }
      }
    }
    EXPECT_EQ(at, bytes.size()) << "bytes after the last sample";
  }
}

// The extremes land exactly on the ends of each range: nothing is clipped and
// no level is silence.
TEST(WaveWriters, LevelsZeroAndFifteenReachTheFullRange) {
  const Candidate extremes = MakeCandidate([](int, int j) { return j % 2 == 0 ? 0 : 15; });
  MemorySink wt;
  ASSERT_TRUE(WriteWt(extremes, wt));
  EXPECT_EQ(F32At(wt.Bytes(), 12), -1.0f);
  EXPECT_EQ(F32At(wt.Bytes(), 16), 1.0f);
  MemorySink audition;
  ASSERT_TRUE(WriteAudition(extremes, 44100.0 / 32, 2.0 / 44100, audition));
  EXPECT_EQ(I16At(audition.Bytes(), 44), -32767);
  EXPECT_EQ(I16At(audition.Bytes(), 46), 32767);
}

// Each wave of an audition starts at its own step 0, not where the wave
// before stopped, and rises from 0 over its first 220 samples (5 ms) and
// falls back to 0 over its last 220, so the change of wave makes no jump.
// One step per four samples, 1000 samples per wave.
TEST(WaveWriters, AuditionWavesStartAtPhaseZeroAndFadeInAndOut) {
  MemorySink sink;
  ASSERT_TRUE(WriteAudition(kSet, 44100.0 / 128, 1000.0 / 44100, sink));
  ASSERT_EQ(sink.Bytes().size(), 44u + 8 * 1000 * 2);
  const struct {
    int wave;  // from 1
    int n;     // sample within the wave
    int value;
  } samples[] = {
      {1, 0, 0},        {1, 1, -149},    {1, 2, -298},    {1, 3, -447},    {1, 4, -516},
      {1, 110, 7646},   {1, 219, -6523}, {1, 220, -2184}, {1, 223, -2184}, {1, 779, -24029},
      {1, 780, -19571}, {1, 998, 30},    {1, 999, 0},     {2, 0, 0},       {2, 1, -89},
      {2, 4, -278},     {2, 219, 6523},  {2, 220, 10922}, {2, 223, 10922}, {2, 779, -10922},
      {2, 780, -6523},  {2, 998, 89},    {2, 999, 0},
  };
  for (const auto& s : samples) {
    SCOPED_TRACE("wave " + std::to_string(s.wave) + " sample " + std::to_string(s.n));
    EXPECT_EQ(I16At(sink.Bytes(), 44 + 2 * static_cast<std::size_t>(1000 * (s.wave - 1) + s.n)),
              s.value);
  }
}

// An odd-sized chunk is followed by a pad byte that the RIFF size counts and
// the chunk's own size does not, so the next chunk starts on an even offset.
TEST(WaveWriters, OddChunksArePaddedToAnEvenLength) {
  MemorySink sink;
  ASSERT_TRUE(WriteMonoWav(WavSampleFormat::kPcm16, {{"odd ", {1, 2, 3}}}, {0x10, 0x20}, sink));
  EXPECT_EQ(sink.Bytes(),
            Layout("'RIFF' 32 00 00 00 'WAVE'"
                   " 'fmt ' 10 00 00 00  01 00 01 00 44 AC 00 00 88 58 01 00 02 00 10 00"
                   " 'odd ' 03 00 00 00  01 02 03 00"
                   " 'data' 02 00 00 00  10 20"));
}

// A failing sink stops every writer with false.
class FailingSink : public ByteSink {
 public:
  bool Write(const void*, std::size_t) override { return false; }
};

TEST(WaveWriters, ReportAFailedWrite) {
  for (const WriterCase& c : kWriters) {
    SCOPED_TRACE(c.name);
    FailingSink sink;
    EXPECT_FALSE(c.write(kSet, sink));
  }
}

}  // namespace
}  // namespace wavelode::test
