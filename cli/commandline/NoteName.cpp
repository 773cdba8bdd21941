// Note names to frequencies: MIDI note numbers (C4 = 60, A4 = 69) as the step
// between them, since that is what every tuning table starts from.
#include "cli/commandline/NoteName.h"

#include <cmath>

namespace wavelode {

bool FrequencyOfNote(std::string_view name, double* frequency) {
  // Semitones above C for the letters A..G.
  static constexpr int kLetterSemitone[] = {9, 11, 0, 2, 4, 5, 7};
  if (name.empty()) return false;
  const char letter = static_cast<char>(name[0] & ~0x20);  // upper case
  if (letter < 'A' || letter > 'G') return false;
  int semitone = kLetterSemitone[letter - 'A'];
  std::size_t i = 1;
  if (i < name.size() && (name[i] == '#' || name[i] == 'b')) {
    semitone += name[i] == '#' ? 1 : -1;
    ++i;
  }
  bool negative = false;
  if (i < name.size() && name[i] == '-') {
    negative = true;
    ++i;
  }
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return false;
  const int octave = negative ? -(name[i] - '0') : name[i] - '0';
  if (octave < -1) return false;
  const int midi = 12 * (octave + 1) + semitone;
  *frequency = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
  return true;
}

}  // namespace wavelode
