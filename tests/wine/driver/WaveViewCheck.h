// The wave view as it must look on screen: black, with one bar per sample
// of the wave on show, and whether it looks so again after a repaint.
#pragma once

#include <windows.h>

#include <string>

#include "Pixels.h"

namespace driver {

// The bar colour as a screen capture holds it (0x00RRGGBB of 0, 240, 60).
constexpr std::uint32_t kBarPixel = 0x0000F03C;

// width x height pixels: black, and if `samples32` is not null a bar per
// sample from x = i*w/32 up to (i+1)*w/32 - 1 (exclusive) and from
// y = h - s*(h-2)/15 - 2 down to the bottom.
Image ExpectedWaveView(const int* samples32, int width, int height);

// Polls the view's client area until it equals `expected` or `timeoutMs`
// passed; on a mismatch `detail` tells how many pixels differ and where.
bool ViewShows(HWND view, const Image& expected, DWORD timeoutMs, std::wstring* detail);

// Makes `window` and all its children repaint now, as when it is uncovered
// on a system that keeps no copy of covered windows (Wine keeps one, so
// covering and uncovering would not do), and waits for the result to reach
// the screen.
void RepaintNow(HWND window);

}  // namespace driver
