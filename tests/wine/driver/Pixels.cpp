// Screen capture through a 32-bit DIB section.
#include "Pixels.h"

#include <cstring>

namespace driver {

namespace {

// A top-down 32-bit DIB section with a memory DC selected on it.
class DibCanvas {
 public:
  DibCanvas(int width, int height) : m_width(width), m_height(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    m_dc = ::CreateCompatibleDC(nullptr);
    m_bitmap = ::CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
    m_previous = ::SelectObject(m_dc, m_bitmap);
  }
  ~DibCanvas() {
    ::SelectObject(m_dc, m_previous);
    ::DeleteObject(m_bitmap);
    ::DeleteDC(m_dc);
  }
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  HDC dc() const { return m_dc; }
  Image ToImage() const {
    ::GdiFlush();
    Image image{m_width, m_height, std::vector<std::uint32_t>(static_cast<std::size_t>(m_width) * m_height)};
    if (m_bits) std::memcpy(image.pixels.data(), m_bits, image.pixels.size() * 4);
    for (std::uint32_t& pixel : image.pixels) pixel &= 0x00FFFFFF;
    return image;
  }

 private:
  int m_width;
  int m_height;
  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_previous = nullptr;
  void* m_bits = nullptr;
};

}  // namespace

Image CaptureScreen(const RECT& rect) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  DibCanvas canvas(width, height);
  HDC screen = ::GetDC(nullptr);
  ::BitBlt(canvas.dc(), 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  ::ReleaseDC(nullptr, screen);
  return canvas.ToImage();
}

RECT ClientRectOnScreen(HWND window) {
  RECT rect{};
  ::GetClientRect(window, &rect);
  POINT origin{0, 0};
  ::ClientToScreen(window, &origin);
  ::OffsetRect(&rect, origin.x, origin.y);
  return rect;
}

Image RenderIcon(HICON icon, int size, std::uint32_t background) {
  DibCanvas canvas(size, size);
  // The DIB holds 0x00RRGGBB; a COLORREF is 0x00BBGGRR.
  HBRUSH brush = ::CreateSolidBrush(RGB((background >> 16) & 0xFF, (background >> 8) & 0xFF,
                                        background & 0xFF));
  RECT all{0, 0, size, size};
  ::FillRect(canvas.dc(), &all, brush);
  ::DeleteObject(brush);
  ::DrawIconEx(canvas.dc(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  return canvas.ToImage();
}

double MatchRatio(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 0.0;
  std::size_t same = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) same += a.pixels[i] == b.pixels[i];
  return static_cast<double>(same) / static_cast<double>(a.pixels.size());
}

double BestMatchRatio(const Image& image, const Image& pattern) {
  double best = 0.0;
  for (int top = 0; top + pattern.height <= image.height; ++top) {
    for (int left = 0; left + pattern.width <= image.width; ++left) {
      std::size_t same = 0;
      for (int y = 0; y < pattern.height; ++y) {
        for (int x = 0; x < pattern.width; ++x) same += image.At(left + x, top + y) == pattern.At(x, y);
      }
      const double ratio = static_cast<double>(same) / static_cast<double>(pattern.pixels.size());
      if (ratio > best) best = ratio;
    }
  }
  return best;
}

}  // namespace driver
