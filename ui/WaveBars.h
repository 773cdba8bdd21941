// Geometry and colours of the wave view: one bar per sample of the wave on
// show, in a control's client area of width x height pixels.
#pragma once

#include <cstdint>

namespace wavelode {

// A rectangle to fill; as with a GDI fill, the right and bottom edges are
// not painted, so it covers x = left .. right - 1 and y = top .. bottom - 1.
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Colours as COLORREF values (0x00BBGGRR).
constexpr std::uint32_t kWaveBackgroundColour = 0x000000;  // black
constexpr std::uint32_t kWaveBarColour = 0x3CF000;         // red 0, green 240, blue 60

// The whole client area, painted with the background before the bars.
PixelRect WaveBackgroundRect(int width, int height);

// Bar `bar` (0..31) for `sample` (0..15): left = bar*w/32,
// right = (bar+1)*w/32 - 1, top = h - sample*(h-2)/15 - 2, bottom = h, each
// product taken first and divided with truncation toward zero. The minus one
// leaves a one-pixel gap between bars; sample 0 is two pixels high and 15
// fills the height.
PixelRect WaveBarRect(int bar, int sample, int width, int height);

}  // namespace wavelode
