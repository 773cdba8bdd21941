// Keeps the double-to-int step of the trackbar free of undefined behaviour.
#include "ui/PositionSlider.h"

namespace wavelode {

double SliderScale(std::int64_t fileSize) {
  return static_cast<double>(fileSize) * 0.0001;
}

int SliderPosition(std::int32_t position, double scale) {
  const double quotient = static_cast<double>(position) / scale;
  // NaN fails both comparisons, so it ends up at the minimum too.
  if (!(quotient > kSliderMin)) return kSliderMin;
  if (quotient >= kSliderMax) return kSliderMax;
  return static_cast<int>(quotient);
}

}  // namespace wavelode
