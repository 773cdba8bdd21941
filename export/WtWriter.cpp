// The 'vawt' wavetable: a 12-byte header, then the frames one after another
// (little-endian except the magic):
//
//   0     4  "vawt"
//   4     4  frame length: 32 (a power of two, 2..4096)
//   8     2  frame count: 8 (1..512)
//   10    2  flags: 0 = a wavetable of float32 samples (0x04 would mean int16)
//   12 1024  8 x 32 float32, wave 1 first, each level as (v - 7.5) / 7.5
//
//   0000: 76 61 77 74 20 00 00 00 08 00 00 00 00 00 80 BF   "vawt", 32, 8, flags 0, -1.0
#include "export/WtWriter.h"

#include "export/LittleEndian.h"
#include "export/WaveLevels.h"

namespace wavelode {

namespace {

constexpr std::uint16_t kFloatWavetable = 0;

}  // namespace

bool WriteWt(const Candidate& candidate, ByteSink& sink) {
  Bytes out;
  out.reserve(kWtFileSize);
  AppendTag(out, "vawt");
  AppendU32LE(out, kWaveLength);
  AppendU16LE(out, kWaveCount);
  AppendU16LE(out, kFloatWavetable);
  for (std::uint8_t level : candidate.samples) AppendF32LE(out, LevelToUnit(level));
  return sink.Write(out.data(), out.size());
}

}  // namespace wavelode
