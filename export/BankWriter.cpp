// The preset bank writer: a candidate's eight waves as 16 programs of the
// plug-in, each wave's samples as the last 32 of a program's 38 parameters.
//
// Layout (all integers and floats big-endian, sizes in bytes):
//
//   0    156   bank header
//   156  208   program 1 (wave 1) ... program 8 (wave 8)
//   1820 208   program 9 (wave 1 again) ... program 16 (wave 8 again)
//   3484       end of file
//
// Bank header:
//   0000: 43 63 6E 4B 00 00 00 00 46 78 42 6B 00 00 00 01   "CcnK", size 0, "FxBk", version 1
//   0010: 50 6C 6E 6B 00 00 00 01 00 00 00 10 00 00 00 00   "Plnk", plug-in version 1, 16 programs,
//   0020: 00 ... (to 009B)                                   then 128 reserved zero bytes
//
// Program (offsets from the program's start):
//   +00: 43 63 6E 4B 00 00 00 00 46 78 43 6B 00 00 00 01    "CcnK", size 0, "FxCk", version 1
//   +10: 50 6C 6E 6B 00 00 00 01 00 00 00 26 57 61 76 65    "Plnk", version 1, 38 parameters, "Wave
//   +20: 20 4E 6F 2E 31 00 ... (to +37)                      No.1", NUL-padded to 28 bytes
//   +38: 3F 80 00 00 3E 00 80 81 ...                         parameters 0..5 (fixed), then the
//   +50: ...                                                 32 samples as parameters 6..37
//
// Both chunk size fields stay 0: the hosts that load these banks never
// check them. Every constant below is already in file byte order, so the
// writer copies bytes and does no float arithmetic or byte swapping.
#include "export/BankWriter.h"

#include <cstdint>

namespace wavelode {

namespace {

constexpr std::size_t kBankHeaderSize = 156;
constexpr std::size_t kProgramHeaderSize = 28;
constexpr std::size_t kNameBufferSize = 16;
constexpr std::size_t kProgramTailSize = 36;
constexpr std::size_t kParamSize = 4;
constexpr std::size_t kProgramSize =
    kProgramHeaderSize + kNameBufferSize + kProgramTailSize + kWaveLength * kParamSize;
constexpr int kProgramCount = 2 * kWaveCount;

static_assert(kProgramSize == 208, "a program record is 208 bytes");
static_assert(kBankHeaderSize + kProgramCount * kProgramSize == kBankFileSize,
              "header and 16 programs make the whole bank");

constexpr std::uint8_t kBankHeader[kBankHeaderSize] = {
    'C', 'c', 'n', 'K', 0, 0, 0, 0,  // chunk magic, size left at 0
    'F', 'x', 'B', 'k', 0, 0, 0, 1,  // bank of parameter programs, format version 1
    'P', 'l', 'n', 'k', 0, 0, 0, 1,  // plug-in ID, plug-in version 1
    0,   0,   0,   16,               // program count
                                     // 128 reserved bytes: zero-initialised by the aggregate.
};

constexpr std::uint8_t kProgramHeader[kProgramHeaderSize] = {
    'C', 'c', 'n', 'K', 0, 0, 0, 0,  // chunk magic, size left at 0
    'F', 'x', 'C', 'k', 0, 0, 0, 1,  // program of parameters, format version 1
    'P', 'l', 'n', 'k', 0, 0, 0, 1,  // plug-in ID, plug-in version 1
    0,   0,   0,   38,               // parameter count: 6 fixed + 32 samples
};

// The last 12 bytes of the 28-byte name field, then parameters 0..5.
constexpr std::uint8_t kProgramTail[kProgramTailSize] = {
    0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0x80, 0x00, 0x00,  // 1.0
    0x3E, 0x00, 0x80, 0x81,                                                  // 32/255
    0x3E, 0x8C, 0x8C, 0x8D,                                                  // 70/255
    0x3E, 0xE4, 0xE4, 0xE5,                                                  // 114/255
    0x3E, 0xDB, 0x6D, 0xB7,                                                  // 3/7
    0x00, 0x00, 0x00, 0x00,                                                  // 0.0
};

// Sample level v as a parameter: min(1, 16(v+1)/255) rounded to single
// precision. Level 15 is clamped to exactly 1.0; level 0 is not silent.
constexpr std::uint8_t kSampleToParam[16][kParamSize] = {
    {0x3D, 0x80, 0x80, 0x81}, {0x3E, 0x00, 0x80, 0x81}, {0x3E, 0x40, 0xC0, 0xC1},
    {0x3E, 0x80, 0x80, 0x81}, {0x3E, 0xA0, 0xA0, 0xA1}, {0x3E, 0xC0, 0xC0, 0xC1},
    {0x3E, 0xE0, 0xE0, 0xE1}, {0x3F, 0x00, 0x80, 0x81}, {0x3F, 0x10, 0x90, 0x91},
    {0x3F, 0x20, 0xA0, 0xA1}, {0x3F, 0x30, 0xB0, 0xB1}, {0x3F, 0x40, 0xC0, 0xC1},
    {0x3F, 0x50, 0xD0, 0xD1}, {0x3F, 0x60, 0xE0, 0xE1}, {0x3F, 0x70, 0xF0, 0xF1},
    {0x3F, 0x80, 0x00, 0x00},
};

// "Wave No.m" with its NUL; the rest of the buffer is already zero.
void FormatProgramName(int waveNumber, std::uint8_t (&name)[kNameBufferSize]) {
  static constexpr char kPrefix[] = "Wave No.";
  std::size_t i = 0;
  for (; kPrefix[i] != '\0'; ++i) name[i] = static_cast<std::uint8_t>(kPrefix[i]);
  name[i] = static_cast<std::uint8_t>('0' + waveNumber);  // 1..8: one digit
}

bool WriteProgram(const Candidate& candidate, int waveNumber, ByteSink& sink) {
  std::uint8_t name[kNameBufferSize] = {};
  FormatProgramName(waveNumber, name);
  if (!sink.Write(kProgramHeader, sizeof kProgramHeader)) return false;
  if (!sink.Write(name, sizeof name)) return false;
  if (!sink.Write(kProgramTail, sizeof kProgramTail)) return false;
  const std::uint8_t* wave = candidate.samples.data() + kWaveLength * (waveNumber - 1);
  for (int j = 0; j < kWaveLength; ++j) {
    // Stored samples passed the nibble test, so they index the table directly;
    // the mask only keeps a corrupt candidate from reading past it.
    if (!sink.Write(kSampleToParam[wave[j] & 0x0F], kParamSize)) return false;
  }
  return true;
}

}  // namespace

bool WriteBank(const Candidate& candidate, ByteSink& sink) {
  if (!sink.Write(kBankHeader, sizeof kBankHeader)) return false;
  for (int round = 0; round < 2; ++round) {
    for (int waveNumber = 1; waveNumber <= kWaveCount; ++waveNumber) {
      if (!WriteProgram(candidate, waveNumber, sink)) return false;
    }
  }
  return true;
}

}  // namespace wavelode
