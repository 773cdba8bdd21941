// The enabling rules of candidate and wave browsing, kept apart from the
// window so they can be checked at every limit without one.
#include "ui/NavigationButtons.h"

#include "search/WaveBlock.h"

namespace wavelode {

namespace {
constexpr int kLastWave = kWaveCount - 1;
}  // namespace

CandidateButtons CandidateButtonsFor(int current, int count) {
  CandidateButtons buttons;
  buttons.previous = current != 0;
  buttons.next = !(current >= count - 1);
  return buttons;
}

WaveButtons WaveButtonsFor(int waveIndex) {
  WaveButtons buttons;
  buttons.minus = waveIndex != 0;
  buttons.plus = !(waveIndex >= kLastWave);
  return buttons;
}

int StepCandidate(int current, int step, int count) {
  // Widened so that no step can overflow; the clamp order leaves 0, not -1,
  // for an empty table.
  long long next = static_cast<long long>(current) + step;
  if (next > count - 1) next = count - 1;
  if (next < 0) next = 0;
  return static_cast<int>(next);
}

int StepWave(int waveIndex, int step) {
  long long next = static_cast<long long>(waveIndex) + step;
  if (next > kLastWave) next = kLastWave;
  if (next < 0) next = 0;
  return static_cast<int>(next);
}

}  // namespace wavelode
