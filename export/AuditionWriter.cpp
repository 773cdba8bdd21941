// The audition: a plain 16-bit PCM WAV (no wavetable chunk), so that any
// player plays it. The phase is computed from the sample number, not summed,
// so the pitch does not drift over a long tone; it starts again at 0 with
// each wave, and each wave fades in from and out to silence, so the jump from
// one wave to the next does not click.
#include "export/AuditionWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "export/RiffWave.h"
#include "export/WaveLevels.h"

namespace wavelode {

std::size_t AuditionSamplesPerWave(double seconds) {
  const double samples = std::floor(seconds * kWavSampleRate + 0.5);
  return samples < 1 ? 1 : static_cast<std::size_t>(samples);
}

std::size_t AuditionFadeSamples(std::size_t perWave) {
  return std::min(kAuditionFadeSamples, perWave / 4);
}

bool WriteAudition(const Candidate& candidate, double frequency, double secondsPerWave,
                   ByteSink& sink) {
  const std::size_t perWave = AuditionSamplesPerWave(secondsPerWave);
  const double stepsPerSample = frequency * kWaveLength / kWavSampleRate;
  const std::size_t fade = AuditionFadeSamples(perWave);
  Bytes data;
  data.reserve(perWave * kWaveCount * 2);
  for (int w = 0; w < kWaveCount; ++w) {
    const std::uint8_t* wave = WaveSamples(candidate.samples, w);
    for (std::size_t n = 0; n < perWave; ++n) {
      const auto step =
          static_cast<std::uint64_t>(std::floor(static_cast<double>(n) * stepsPerSample));
      const std::int16_t full = LevelToPcm16(wave[step % kWaveLength]);
      // Linear from 0 at the wave's first sample and back to 0 at its last.
      const std::size_t edge = std::min(n, perWave - 1 - n);
      const std::int16_t sample =
          edge >= fade ? full
                       : static_cast<std::int16_t>(
                             std::lround(static_cast<double>(full) * static_cast<double>(edge) /
                                         static_cast<double>(fade)));
      AppendU16LE(data, static_cast<std::uint16_t>(sample));
    }
  }
  return WriteMonoWav(WavSampleFormat::kPcm16, {}, data, sink);
}

}  // namespace wavelode
