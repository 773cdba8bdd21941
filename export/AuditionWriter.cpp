// The audition: a plain 16-bit PCM WAV (no wavetable chunk), so that any
// player plays it. The phase is computed from the sample number, not summed,
// so the pitch does not drift over a long tone.
#include "export/AuditionWriter.h"

#include <cmath>
#include <cstdint>

#include "export/RiffWave.h"
#include "export/WaveLevels.h"

namespace wavelode {

std::size_t AuditionSamplesPerWave(double seconds) {
  const double samples = std::floor(seconds * kWavSampleRate + 0.5);
  return samples < 1 ? 1 : static_cast<std::size_t>(samples);
}

bool WriteAudition(const Candidate& candidate, double frequency, double seconds_per_wave,
                   ByteSink& sink) {
  const std::size_t per_wave = AuditionSamplesPerWave(seconds_per_wave);
  const double steps_per_sample = frequency * kWaveLength / kWavSampleRate;
  Bytes data;
  data.reserve(per_wave * kWaveCount * 2);
  for (int w = 0; w < kWaveCount; ++w) {
    const std::uint8_t* wave = WaveSamples(candidate.samples, w);
    for (std::size_t n = 0; n < per_wave; ++n) {
      const auto step =
          static_cast<std::uint64_t>(std::floor(static_cast<double>(n) * steps_per_sample));
      AppendU16LE(data, static_cast<std::uint16_t>(LevelToPcm16(wave[step % kWaveLength])));
    }
  }
  return WriteMonoWav(WavSampleFormat::kPcm16, {}, data, sink);
}

}  // namespace wavelode
