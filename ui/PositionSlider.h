// Arithmetic of the position trackbar: a 0..10000 scale over the source,
// so the thumb shows how far into the file a position lies.
#pragma once

#include <cstdint>

namespace wavelode {

constexpr int kSliderMin = 0;
constexpr int kSliderMax = 10000;
constexpr int kSliderTickFrequency = 1000;  // ticks at 0, 1000, ..., 10000

// Bytes per trackbar step: the size converted to double times 0.0001.
double SliderScale(std::int64_t fileSize);

// double(position) / scale truncated toward zero. A quotient that is not a
// number or falls outside kSliderMin..kSliderMax (only possible for a scale
// of 0 or a position beyond the file) is clamped into that range, so the
// conversion to int is always defined.
int SliderPosition(std::int32_t position, double scale);

}  // namespace wavelode
