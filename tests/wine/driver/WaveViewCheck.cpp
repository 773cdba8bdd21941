// Expected wave-view images, screen comparison and forced repaints.
#include "WaveViewCheck.h"

#include "WindowQuery.h"

namespace driver {

// Computes the picture the wave view should show and compares it pixel by pixel with captures of
// the screen. ViewShows keeps capturing until the picture matches or time runs out, then describes
// the last capture. RepaintNow forces a fresh paint that a following ViewShows can judge.
Image ExpectedWaveView(const int* samples32, int width, int height) {
  Image image{width, height,
              std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0)};
  if (!samples32) return image;
  for (int i = 0; i < 32; ++i) {
    // At width 256, sample 0 covers x = 0 to 6: right is 7 and exclusive, which leaves a black
    // column between bars.
    const int left = i * width / 32;
    const int right = (i + 1) * width / 32 - 1;
    // At height 122, value 15 gives top 0 and value 0 gives top 120, so a zero sample still has a
    // bar two pixels high.
    const int top = height - samples32[i] * (height - 2) / 15 - 2;
    for (int y = top < 0 ? 0 : top; y < height; ++y) {
      for (int x = left; x < right; ++x)
        image.pixels[static_cast<std::size_t>(y) * width + x] = kBarPixel;
    }
  }
  return image;
}

bool ViewShows(HWND view, const Image& expected, DWORD timeoutMs, std::wstring* detail) {
  const RECT area = ClientRectOnScreen(view);
  Image shot;
  const bool same = WaitUntil(
      [&] {
        shot = CaptureScreen(area);
        return shot.width == expected.width && shot.height == expected.height &&
               shot.pixels == expected.pixels;
      },
      timeoutMs);
  if (same) return true;
  // Sizes must agree before the loop below, which uses one index for both pixel arrays.
  if (shot.width != expected.width || shot.height != expected.height) {
    *detail = L"size " + std::to_wstring(shot.width) + L"x" + std::to_wstring(shot.height);
    return false;
  }
  std::size_t differing = 0;
  std::size_t first = 0;
  // Running backwards leaves the lowest differing index in `first`, which is the topmost, then
  // leftmost pixel.
  for (std::size_t i = shot.pixels.size(); i-- > 0;) {
    if (shot.pixels[i] != expected.pixels[i]) {
      ++differing;
      first = i;
    }
  }
  wchar_t colours[64];
  ::swprintf(colours, 64, L" (0x%06X, want 0x%06X)", shot.pixels[first], expected.pixels[first]);
  *detail = std::to_wstring(differing) + L" pixels differ, first at x=" +
            std::to_wstring(first % static_cast<std::size_t>(shot.width)) + L" y=" +
            std::to_wstring(first / static_cast<std::size_t>(shot.width)) + colours;
  return false;
}

void RepaintNow(HWND window) {
  // RDW_UPDATENOW sends the paint messages to the other process and
  // returns once they were handled.
  ::RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // WM_NULL has no effect of its own; its answer shows that the window's thread is handling
  // messages again.
  SendWithTimeout(window, WM_NULL, 0, 0);
  // Wine copies what was painted to the screen a little later.
  ::Sleep(300);
}

}  // namespace driver
