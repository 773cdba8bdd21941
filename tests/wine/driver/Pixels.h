// Screen pixels seen by the driver: captures of window areas and icons drawn
// for comparison (icons handed out by another process cannot be read).
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace driver {

// 0x00RRGGBB per pixel, rows top to bottom.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The screen inside `rect` (screen coordinates).
Image CaptureScreen(const RECT& rect);
// The client area of `window` in screen coordinates.
RECT ClientRectOnScreen(HWND window);
// `icon` drawn at size x size over a plain `background`.
Image RenderIcon(HICON icon, int size, std::uint32_t background);
// Share of equal pixels of two images of the same size (0 if sizes differ).
double MatchRatio(const Image& a, const Image& b);
// The best MatchRatio of `pattern` against every place it fits in `image`.
double BestMatchRatio(const Image& image, const Image& pattern);

}  // namespace driver
