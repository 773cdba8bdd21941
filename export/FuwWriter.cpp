// The Furnace wavetable file, one wave per file (the tracker imports several
// files at once). All integers little-endian, sizes in bytes:
//
//   0   16  "-Furnace waveta-"
//   16   2  format version: 133, a version that has the block size below
//   18   2  reserved, 0
//   20   4  "WAVE"
//   24   4  block size: the bytes after this field (141)
//   28   1  name: empty, just its NUL
//   29   4  width: 32 samples (the reader refuses more than 256)
//   33   4  min: 0 (the reader forces 0 anyway)
//   37   4  max: 15, the height of a 4-bit wave
//   41 128  the 32 levels as int32, sample 0 first
//
//   0000: 2D 46 75 72 6E 61 63 65 20 77 61 76 65 74 61 2D   "-Furnace waveta-"
//   0010: 85 00 00 00 57 41 56 45 8D 00 00 00 00 20 00 00   version 133, "WAVE", 141, "", width
#include "export/FuwWriter.h"

#include "export/LittleEndian.h"
#include "search/WaveBlock.h"

namespace wavelode {

namespace {

constexpr std::uint16_t kFormatVersion = 133;
constexpr std::uint32_t kHeight = 15;
// Everything after the block size field: name, width, min, max, samples.
constexpr std::uint32_t kWaveChunkSize = 1 + 3 * 4 + kWaveLength * 4;
constexpr std::size_t kHeaderSize = 28;
static_assert(kHeaderSize + kWaveChunkSize == kFuwFileSize, "header and block make the file");

}  // namespace

bool WriteFuw(const std::uint8_t* wave, ByteSink& sink) {
  Bytes out;
  out.reserve(kFuwFileSize);
  static constexpr char kMagic[] = "-Furnace waveta-";
  out.insert(out.end(), kMagic, kMagic + 16);
  AppendU16LE(out, kFormatVersion);
  AppendU16LE(out, 0);
  AppendTag(out, "WAVE");
  AppendU32LE(out, kWaveChunkSize);
  AppendU8(out, 0);  // empty name
  AppendU32LE(out, kWaveLength);
  AppendU32LE(out, 0);
  AppendU32LE(out, kHeight);
  for (int j = 0; j < kWaveLength; ++j) AppendU32LE(out, wave[j]);
  return sink.Write(out.data(), out.size());
}

}  // namespace wavelode
