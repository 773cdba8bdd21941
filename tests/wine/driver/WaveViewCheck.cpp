// Expected wave-view images and the expose of a covered area.
#include "WaveViewCheck.h"

#include "WindowQuery.h"

namespace driver {

namespace {

constexpr wchar_t kCoverClass[] = L"WavelodeDriverCover";

bool IsWhite(const RECT& rect) {
  const Image shot = CaptureScreen(rect);
  for (std::uint32_t pixel : shot.pixels) {
    if (pixel != 0x00FFFFFF) return false;
  }
  return !shot.pixels.empty();
}

void PumpMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

}  // namespace

Image ExpectedWaveView(const int* samples32, int width, int height) {
  Image image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0)};
  if (!samples32) return image;
  for (int i = 0; i < 32; ++i) {
    const int left = i * width / 32;
    const int right = (i + 1) * width / 32 - 1;
    const int top = height - samples32[i] * (height - 2) / 15 - 2;
    for (int y = top < 0 ? 0 : top; y < height; ++y) {
      for (int x = left; x < right; ++x) image.pixels[static_cast<std::size_t>(y) * width + x] = kBarPixel;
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
        return shot.width == expected.width && shot.height == expected.height && shot.pixels == expected.pixels;
      },
      timeoutMs);
  if (same) return true;
  if (shot.width != expected.width || shot.height != expected.height) {
    *detail = L"size " + std::to_wstring(shot.width) + L"x" + std::to_wstring(shot.height);
    return false;
  }
  std::size_t differing = 0;
  std::size_t first = 0;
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

bool CoverAndUncover(const RECT& rect) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = ::DefWindowProcW;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = kCoverClass;
  ::RegisterClassW(&windowClass);
  HWND cover = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kCoverClass, L"",
                                 WS_POPUP, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                 nullptr, nullptr, windowClass.hInstance, nullptr);
  if (!cover) return false;
  ::ShowWindow(cover, SW_SHOWNOACTIVATE);
  ::UpdateWindow(cover);
  const bool covered = WaitUntil(
      [&] {
        PumpMessages();
        return IsWhite(rect);
      },
      5000);
  ::DestroyWindow(cover);
  PumpMessages();
  return covered;
}

}  // namespace driver
