// RIFF/WAVE, little-endian throughout:
//
//   0   4  "RIFF"
//   4   4  size of everything after this field, pad bytes included
//   8   4  "WAVE"
//   12  8  "fmt " 16 (PCM) or 18 (float): tag (1 PCM, 3 float), channels 1,
//  +8  16      rate 44100, byte rate = rate x block align, block align,
//              bits per sample; float adds cbSize 0, as non-PCM data must
//   ...    the extra chunks, each id, size, body and a pad byte if odd
//   ...    float: "fact" 4: the number of sample frames, which non-PCM data needs
//   ...    "data", size, samples
//
//   0000: 52 49 46 46 .. .. .. .. 57 41 56 45 66 6D 74 20   "RIFF", size, "WAVE", "fmt "
//   0010: 12 00 00 00 03 00 01 00 44 AC 00 00 10 B1 02 00   18, float, mono, 44100, 176400
//   0020: 04 00 20 00 00 00                                 block 4, 32 bits, cbSize 0
#include "export/RiffWave.h"

namespace wavelode {

namespace {

void AppendChunk(Bytes& out, const std::string& id, const Bytes& body) {
  out.insert(out.end(), id.begin(), id.begin() + 4);
  AppendU32LE(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2 != 0) out.push_back(0);
}

Bytes FormatChunkBody(WavSampleFormat format) {
  const bool isFloat = format == WavSampleFormat::kFloat32;
  const std::uint16_t bits = isFloat ? 32 : 16;
  const std::uint16_t blockAlign = bits / 8;  // one channel
  Bytes body;
  AppendU16LE(body, isFloat ? 3 : 1);
  AppendU16LE(body, 1);
  AppendU32LE(body, kWavSampleRate);
  AppendU32LE(body, kWavSampleRate * blockAlign);
  AppendU16LE(body, blockAlign);
  AppendU16LE(body, bits);
  if (isFloat) AppendU16LE(body, 0);  // cbSize: no extension
  return body;
}

}  // namespace

bool WriteMonoWav(WavSampleFormat format, const std::vector<RiffChunk>& extra, const Bytes& data,
                  ByteSink& sink) {
  Bytes chunks;
  AppendTag(chunks, "WAVE");
  AppendChunk(chunks, "fmt ", FormatChunkBody(format));
  for (const RiffChunk& chunk : extra) AppendChunk(chunks, chunk.id, chunk.body);
  if (format == WavSampleFormat::kFloat32) {
    Bytes frames;
    AppendU32LE(frames, static_cast<std::uint32_t>(data.size() / 4));
    AppendChunk(chunks, "fact", frames);
  }
  AppendChunk(chunks, "data", data);

  Bytes header;
  AppendTag(header, "RIFF");
  AppendU32LE(header, static_cast<std::uint32_t>(chunks.size()));
  return sink.Write(header.data(), header.size()) && sink.Write(chunks.data(), chunks.size());
}

}  // namespace wavelode
