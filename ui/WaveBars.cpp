// Bar geometry in integer arithmetic, multiply before divide, so that widths
// that are not a multiple of 32 spread their spare pixels over the bars.
#include "ui/WaveBars.h"

#include "search/WaveBlock.h"

namespace wavelode {

namespace {
constexpr int kTopLevel = 15;  // highest sample value
}  // namespace

PixelRect WaveBackgroundRect(int width, int height) {
  return PixelRect{0, 0, width, height};
}

PixelRect WaveBarRect(int bar, int sample, int width, int height) {
  // 64-bit products keep huge client sizes from overflowing; for any real
  // window they give the same truncated quotients as 32-bit arithmetic.
  const long long w = width;
  const long long h = height;
  PixelRect rect;
  rect.left = static_cast<int>(bar * w / kWaveLength);
  rect.right = static_cast<int>((bar + 1) * w / kWaveLength - 1);
  rect.top = static_cast<int>(h - sample * (h - 2) / kTopLevel - 2);
  rect.bottom = height;
  return rect;
}

}  // namespace wavelode
