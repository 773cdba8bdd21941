// The older DefleMask wavetable layout, the one trackers write for any height
// below 255 (little-endian):
//
//   0   4  length: 32
//   4   1  height: 15 (a height byte of 0xFF would mean the newer layout)
//   5  32  the 32 levels, one byte each, sample 0 first
//
// Readers recognise this layout by its size: length + 5 bytes.
//
//   0000: 20 00 00 00 0F 00 01 02 ...                      32, height 15, levels
#include "export/DmwWriter.h"

#include "export/LittleEndian.h"
#include "search/WaveBlock.h"

namespace wavelode {

namespace {

constexpr std::uint8_t kHeight = 15;

}  // namespace

bool WriteDmw(const std::uint8_t* wave, ByteSink& sink) {
  Bytes out;
  out.reserve(kDmwFileSize);
  AppendU32LE(out, kWaveLength);
  AppendU8(out, kHeight);
  out.insert(out.end(), wave, wave + kWaveLength);
  return sink.Write(out.data(), out.size());
}

}  // namespace wavelode
