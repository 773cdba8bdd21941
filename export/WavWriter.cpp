// Wavetable WAVs: RIFF "fmt " (float, mono, 44100), one frame-length chunk
// right after it, "fact", then the frames. Levels map to (v - 7.5) / 7.5.
//
// 32-sample frames, 1098 bytes:   "srge" 8: int32 version 1, int32 frame length 32
//                                 "fact" 4: 256 frames; "data" 1024: 8 x 32 float32
// 2048-sample frames, 65650 bytes: "clm " 48: "<!>2048 01000000 wavetable (www.xferrecords.com)"
//                                 "fact" 4: 16384; "data" 65536: 8 x 2048 float32
//
// Synths that read 'srge' accept any frame length; those that read 'clm '
// take only 2048, hence the sample-and-hold to 64 times the length. Readers
// that find chunks by their ids (Surge's among them) skip "fact".
#include "export/WavWriter.h"

#include "export/RiffWave.h"
#include "export/WaveLevels.h"

namespace wavelode {

namespace {

constexpr std::uint32_t kSrgeVersion = 1;
constexpr int kClmFrameLength = 2048;
constexpr int kHold = kClmFrameLength / kWaveLength;
constexpr char kClmText[] = "<!>2048 01000000 wavetable (www.xferrecords.com)";
static_assert(sizeof kClmText - 1 == 48, "an even length: the chunk needs no pad byte");

Bytes FloatFrames(const Candidate& candidate, int hold) {
  Bytes data;
  data.reserve(candidate.samples.size() * static_cast<std::size_t>(hold) * 4);
  for (std::uint8_t level : candidate.samples) {
    for (int k = 0; k < hold; ++k) AppendF32LE(data, LevelToUnit(level));
  }
  return data;
}

}  // namespace

bool WriteWav(const Candidate& candidate, ByteSink& sink) {
  RiffChunk srge{"srge", {}};
  AppendU32LE(srge.body, kSrgeVersion);
  AppendU32LE(srge.body, kWaveLength);
  return WriteMonoWav(WavSampleFormat::kFloat32, {srge}, FloatFrames(candidate, 1), sink);
}

bool WriteWav2048(const Candidate& candidate, ByteSink& sink) {
  const RiffChunk clm{"clm ", Bytes(kClmText, kClmText + sizeof kClmText - 1)};
  return WriteMonoWav(WavSampleFormat::kFloat32, {clm}, FloatFrames(candidate, kHold), sink);
}

}  // namespace wavelode
