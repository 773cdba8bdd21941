// Which of the main window's navigation buttons are enabled, and where a
// step through candidates or waves lands.
#pragma once

namespace wavelode {

// "前候補" and "次候補".
struct CandidateButtons {
  bool previous = false;
  bool next = false;
};

// "+1" and "-1" of the wave on show.
struct WaveButtons {
  bool plus = false;
  bool minus = false;
};

// previous unless current == 0; next unless current >= count - 1. One
// candidate (or none) leaves both disabled.
CandidateButtons CandidateButtonsFor(int current, int count);

// minus unless waveIndex == 0; plus unless waveIndex >= 7.
WaveButtons WaveButtonsFor(int waveIndex);

// current + step, kept within 0..count - 1 (0 when count is 0).
int StepCandidate(int current, int step, int count);

// waveIndex + step, kept within 0..7.
int StepWave(int waveIndex, int step);

}  // namespace wavelode
