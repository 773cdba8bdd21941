// Pitch names as musicians write them ("A4", "C#3", "Eb5") turned into Hz.
#pragma once

#include <string_view>

namespace wavelode {

// A letter A..G (either case), an optional '#' or 'b', then an octave -1..9,
// in scientific pitch notation with A4 = 440 Hz in equal temperament.
// False for anything else.
bool FrequencyOfNote(std::string_view name, double* frequency);

}  // namespace wavelode
