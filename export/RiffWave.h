// The RIFF/WAVE container the WAV writers share: mono, 44.1 kHz, the format
// chunk, any extra chunks, a "fact" chunk for float data, then the samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/ByteSink.h"
#include "export/LittleEndian.h"

namespace wavelode {

constexpr std::uint32_t kWavSampleRate = 44100;

enum class WavSampleFormat {
  kFloat32,  // IEEE float (format tag 3), 32 bits
  kPcm16,    // integer PCM (format tag 1), 16 bits
};

struct RiffChunk {
  std::string id;  // four ASCII characters
  Bytes body;
};

// Writes RIFF "WAVE": "fmt " (18 bytes with cbSize 0 for float, 16 for PCM),
// the `extra` chunks in order, "fact" (the frame count) for float, then
// "data" holding `data` as given. A chunk of odd size is followed by one zero pad byte, which
// the RIFF size counts and the chunk's own size does not. Returns false if
// the write fails.
bool WriteMonoWav(WavSampleFormat format, const std::vector<RiffChunk>& extra, const Bytes& data,
                  ByteSink& sink);

}  // namespace wavelode
