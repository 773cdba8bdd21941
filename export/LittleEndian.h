// Little-endian serialisation for the tracker, synth and WAV writers: each
// value is appended byte by byte, so the host's own byte order never matters.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace wavelode {

using Bytes = std::vector<std::uint8_t>;

inline void AppendU8(Bytes& out, std::uint8_t value) {
  out.push_back(value);
}

inline void AppendU16LE(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void AppendU32LE(Bytes& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

inline void AppendF32LE(Bytes& out, float value) {
  static_assert(sizeof(float) == 4, "IEEE-754 single precision");
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  AppendU32LE(out, bits);
}

// Four ASCII characters as they stand: chunk and file magics.
inline void AppendTag(Bytes& out, const char (&tag)[5]) {
  out.insert(out.end(), tag, tag + 4);
}

}  // namespace wavelode
